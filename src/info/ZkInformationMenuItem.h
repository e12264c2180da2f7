#pragma once

#include <string>

#include "platform/base/Object.h"

// The menu record of one node of the information service: its site code (one character more at
// each level of the tree), its parent's site code, its name and the service number its titles
// are asked by. Filled field by field. Main thread only.
class ZkInformationMenuItem : public pf::Object {
public:
    static std::shared_ptr<ZkInformationMenuItem> create() {
        return std::make_shared<ZkInformationMenuItem>();
    }

    const std::string& parentServiceSite() const { return parentServiceSite_; }
    void setParentServiceSite(std::string v) { parentServiceSite_ = std::move(v); }
    const std::string& serviceSite() const { return serviceSite_; }
    void setServiceSite(std::string v) { serviceSite_ = std::move(v); }
    const std::string& serviceName() const { return serviceName_; }
    void setServiceName(std::string v) { serviceName_ = std::move(v); }
    const std::string& serviceNO() const { return serviceNO_; }
    void setServiceNO(std::string v) { serviceNO_ = std::move(v); }

private:
    std::string parentServiceSite_;
    std::string serviceSite_;
    std::string serviceName_;
    std::string serviceNO_;
};
