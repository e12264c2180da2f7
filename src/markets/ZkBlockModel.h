#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"

// One node of the sector tree: a sector's name and, for a first-level group, its sectors.
// A plain record; the sector picker fills it and the user data store only holds a list of them.
class ZkBlockModel : public pf::Object {
public:
    ZkBlockModel() = default;
    explicit ZkBlockModel(std::string name) : blockName_(std::move(name)) {}

    const std::string& blockName() const { return blockName_; }
    void setBlockName(std::string name) { blockName_ = std::move(name); }
    // Empty until loaded; second-level nodes have none.
    const std::vector<std::shared_ptr<ZkBlockModel>>& subBlocks() const { return subBlocks_; }
    void setSubBlocks(std::vector<std::shared_ptr<ZkBlockModel>> blocks) {
        subBlocks_ = std::move(blocks);
    }

private:
    std::string blockName_;
    std::vector<std::shared_ptr<ZkBlockModel>> subBlocks_;
};
