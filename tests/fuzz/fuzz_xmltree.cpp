// Builds a tree from arbitrary bytes. The tree must be consistent (every child filed under a key,
// linked to its parent, found again by name), its XML text must read back, and
// the loader must accept exactly the documents that parsed whole.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/ZkXmlNode.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void checkTree(const ZkXmlNode::Ptr& root) {
    std::vector<ZkXmlNode::Ptr> pending{root};
    while (!pending.empty()) {
        ZkXmlNode::Ptr node = pending.back();
        pending.pop_back();
        check(node->nodeType() == ZkXmlNodeTypeElement && !node->tagName().empty());
        const ZkXmlNode::List children = node->getALLNodes();
        check(node->dicNodes().size() == children.size());
        check(node->getALLElements().size() + node->getALLAttributes().size() +
                  node->getALLTexts().size() ==
              children.size());
        bool attributesFirst = true;
        for (const ZkXmlNode::Ptr& child : children) {
            check(child->nodeParent() == node);
            check(!child->tagName().empty());
            switch (child->nodeType()) {
                case ZkXmlNodeTypeAttribute:
                    check(attributesFirst);
                    check(node->getAttributeValueWithName(child->tagName()).has_value());
                    break;
                case ZkXmlNodeTypeElement: {
                    attributesFirst = false;
                    ZkXmlNode::Ptr found = node->getNodeWithName(child->tagName());
                    check(found && found->nodeType() == ZkXmlNodeTypeElement);
                    pending.push_back(child);
                    break;
                }
                case ZkXmlNodeTypeText:
                    attributesFirst = false;
                    check(node->getTextWithName(child->tagName()) != nullptr);
                    break;
                default:
                    check(false);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string document(reinterpret_cast<const char*>(data), size);
    ZkXmlDomPaser builder(pf::Bytes(data, data + size));
    ZkXmlNode::Ptr root = builder.root();

    std::string error;
    ZkXmlNode::Ptr loaded = ZkXmlNode::rootNodeWithString(document, &error);
    check(!loaded == (!root || !builder.parseError().empty()));
    check(loaded || !error.empty());
    if (!root) return 0;
    checkTree(root);

    const std::string xml = root->fullXmlString();
    if (loaded) check(loaded->fullXmlString() == xml);
    // The escapes in the written text split it into chunks whose edges lose their blanks, so the
    // text is settled only from the second reading on.
    ZkXmlNode::Ptr again = ZkXmlNode::rootNodeWithString(xml, &error);
    check(again != nullptr);
    const std::string settled = again->fullXmlString();
    ZkXmlNode::Ptr third = ZkXmlNode::rootNodeWithString(settled, &error);
    check(third != nullptr);
    check(third->fullXmlString() == settled);

    // Removing every child of the first child's name and type leaves none of them.
    const ZkXmlNode::List children = root->getALLNodes();
    if (!children.empty()) {
        const ZkXmlNode::Ptr& first = children.front();
        check(root->removeNodeWithName_WithType_FirstMatch(first->tagName(), first->nodeType(),
                                                           false));
        check(root->getAllNodeWithName_WithType(first->tagName(), first->nodeType()).empty());
        check(first->nodeParent() == nullptr);
    }
    return 0;
}
