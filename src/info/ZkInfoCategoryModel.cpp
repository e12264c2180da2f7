/*
 * Builds a category tree from the flat rows of an answer in two passes. The first makes a node for
 * each usable row, indexes it by site code and finds the shortest and longest code; the second
 * links nodes to parents. Two passes are needed because a child may be listed before its parent.
 */
#include "info/ZkInfoCategoryModel.h"

#include <algorithm>
#include <map>

#include "net/ZkInfoPackets.h"
#include "platform/base/Text.h"

ZkInfoCategoryModel::List ZkInfoCategoryModel::getDataFromPacket_maxSubLength_seviceSiteLen(
    ZkInfoCategory& answer, int32_t* maxSubLength, int32_t* seviceSiteLen) {
    List list;
    std::map<std::string, std::shared_ptr<ZkInfoCategoryModel>> bySite;
    int32_t longest = 0, shortest = 10000;
    while (answer.nextRow()) {
        std::string site = answer.getServiceSite();
        std::string number = answer.getServiceNo();
        if (site.empty() || number.empty()) continue;
        // Depth counts characters as the service writes them; its codes are letters and digits.
        const auto length = static_cast<int32_t>(site.size());
        shortest = std::min(shortest, length);
        longest = std::max(longest, length);
        auto node = create();
        node->setServiceSite(site);
        node->setServiceNO(number);
        node->setServiceName(answer.getServiceName());
        list.push_back(node);
        // When a site code repeats, the later node takes the index entry and receives the
        // children, while both nodes stay in the list.
        bySite[site] = node;
    }
    List top;
    for (const auto& node : list) {
        const auto length = static_cast<int32_t>(node->serviceSite().size());
        if (length == shortest) {
            // A top node keeps the depth its descendants listed before it have found.
            node->setLevel(std::max(node->level(), 1));
            top.push_back(node);
            continue;
        }
        auto parent = bySite.find(node->serviceSite().substr(0, node->serviceSite().size() - 1));
        if (parent != bySite.end()) {
            node->setLeftMainMenu(false);
            parent->second->subCategory().push_back(node);
        }
        // Raises the depth of the top node above this one: with a shortest length of 1, code "123"
        // sets the node "1" to at least 3 - 1 + 1 = 3. This happens even if the direct parent "12"
        // is absent, in which case the node itself is not linked into the tree.
        auto head = bySite.find(node->serviceSite().substr(0, static_cast<size_t>(shortest)));
        if (head != bySite.end() && head->second->level() < length - shortest + 1) {
            head->second->setLevel(length - shortest + 1);
        }
    }
    if (maxSubLength) *maxSubLength = longest;
    if (seviceSiteLen) *seviceSiteLen = shortest;
    return top;
}
