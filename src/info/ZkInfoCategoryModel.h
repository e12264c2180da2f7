#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"

class ZkInfoCategory;

// One node of the information service's category tree. A node's parent is the node whose site
// code is its own without the last character; the top-level nodes have the shortest codes.
// Main thread only.
class ZkInfoCategoryModel : public pf::Object {
public:
    using List = std::vector<std::shared_ptr<ZkInfoCategoryModel>>;

    static std::shared_ptr<ZkInfoCategoryModel> create() {
        return std::make_shared<ZkInfoCategoryModel>();
    }

    // The top-level nodes of a category answer (standing before its first data row), each with
    // its subtree, in answer order; the longest and the shortest site code length of the rows
    // used go to the out-arguments (0 and 10000 when no row was usable).
    static List getDataFromPacket_maxSubLength_seviceSiteLen(ZkInfoCategory& answer,
                                                             int32_t* maxSubLength,
                                                             int32_t* seviceSiteLen);

    const std::string& serviceNO() const { return serviceNO_; }
    void setServiceNO(std::string v) { serviceNO_ = std::move(v); }
    const std::string& serviceSite() const { return serviceSite_; }
    void setServiceSite(std::string v) { serviceSite_ = std::move(v); }
    const std::string& serviceName() const { return serviceName_; }
    void setServiceName(std::string v) { serviceName_ = std::move(v); }
    // Empty until the first child.
    List& subCategory() { return subCategory_; }
    const List& subCategory() const { return subCategory_; }
    bool marked() const { return marked_; }
    void setMarked(bool v) { marked_ = v; }
    bool leftMainMenu() const { return leftMainMenu_; }
    void setLeftMainMenu(bool v) { leftMainMenu_ = v; }
    int32_t level() const { return level_; }
    void setLevel(int32_t v) { level_ = v; }

private:
    std::string serviceNO_;
    std::string serviceSite_;
    std::string serviceName_;
    List subCategory_;
    bool marked_ = false;
    bool leftMainMenu_ = false;
    int32_t level_ = 0;
};
