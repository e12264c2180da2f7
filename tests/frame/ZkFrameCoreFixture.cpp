/*
 * Defines the creators of the probe pages and hands them to the component factory through static
 * registrar objects, so that tests can reach them by class name and selector. One creator keeps
 * its parameter, one returns null, one makes a controller page and one makes an object that is no
 * component.
 */
#include "frame/ZkFrameCoreFixture.h"

namespace zktest {

std::shared_ptr<ProbePage> ProbePage::createProbePage(const pf::Value& param) {
    auto page = std::make_shared<ProbePage>();
    page->param = param;
    return page;
}

std::shared_ptr<ProbeControllerPage> ProbeControllerPage::createPage(const pf::Value&) {
    return std::make_shared<ProbeControllerPage>();
}

namespace {

std::shared_ptr<ProbePage> createNothing(const pf::Value&) {
    return nullptr;
}

std::shared_ptr<pf::Object> createPlainObject(const pf::Value&) {
    struct Plain : pf::Object {};
    return std::make_shared<Plain>();
}

// The test classes register themselves as the program's page classes do.
const ZkComponentClassRegistrar kProbe("ProbePage",
                                       "createProbePage:", &ProbePage::createProbePage);
// One class name carries two creators; the selector tells them apart.
const ZkComponentClassRegistrar kNothing("ProbePage", "createNothing:", &createNothing);
const ZkComponentClassRegistrar kController("ProbeController",
                                            "createPage:", &ProbeControllerPage::createPage);
const ZkComponentClassRegistrar kPlain("PlainObject", "createPlainObject:", &createPlainObject);

}  // namespace

}  // namespace zktest
