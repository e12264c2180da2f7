#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "config/ZkConfigration.h"
#include "platform/base/Files.h"
#include "platform/gfx/Image.h"
#include "support/Pixels.h"

namespace zktest {

// Puts a plain picture of the colour under the name in the product folder of the data folder,
// where the configuration looks first, so that a test can tell a widget's images apart whatever
// the bundle ships. Returns the image the configuration now gives for the name.
inline std::shared_ptr<pf::Image> standInImage(const std::string& name, pf::Size size,
                                               const pf::Color& color) {
    std::filesystem::path folder =
        pf::files::join(pf::files::dataDir(), ZkConfigration::sharedManager()->sysProductKey());
    std::filesystem::path file = folder / (name + (pf::imageScale() >= 2 ? "@2x.png" : ".png"));
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec || !pf::gfxtest::writeSolidPng(file.string(), size, pf::imageScale(), color)) {
        return nullptr;
    }
    return ZkConfigration::getImgFile(name);
}

}  // namespace zktest
