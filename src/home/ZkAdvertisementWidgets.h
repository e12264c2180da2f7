#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Timer.h"
#include "platform/ui/ImageView.h"

// The home page's advert strip: its images in turn on a timer, each change with a randomly
// chosen animated transition (never the same kind twice running, across all carousels); a tap
// opens the configured `advertisement` page in the web page (2003). The timer runs only while
// the view is in a window. Main thread only.
class ZkAdvertisementWidgets : public pf::ImageView {
public:
    static constexpr uint32_t kMessageAddPage = 2003;
    static constexpr double kTransitionDuration = 0.75;
    static constexpr const char* kConfigKey = "advertisement";

    explicit ZkAdvertisementWidgets(const pf::Rect& frame);
    ~ZkAdvertisementWidgets() override;
    static std::shared_ptr<ZkAdvertisementWidgets> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkAdvertisementWidgets>(frame);
    }
    std::string className() const override { return "ZkAdvertisementWidgets"; }

    void setShowIamges(const std::vector<std::shared_ptr<pf::Image>>& images);
    const std::vector<std::shared_ptr<pf::Image>>& showIamges() const { return showIamges_; }
    void scheduledTimerWithTimeInterval(double seconds) { interval_ = seconds; }
    double interval() const { return interval_; }
    void setTimer(const std::shared_ptr<pf::Timer>& timer);
    const std::shared_ptr<pf::Timer>& timer() const { return timer_; }
    void willMoveToWindow(pf::Window* window) override;
    void handleImageTransition();
    void touchesEnded(const pf::TouchSet& touches, const pf::TouchEvent& event) override;

    int32_t index() const { return index_; }
    // The transition kind of the latest tick of the process (0 move in, 1 push, 2 reveal, 3 fade).
    static int rememberedTransitionType();
    static void resetTransitionTypeForTesting();
    // Opens the configured page; false when the configuration names none.
    bool openAdvertisement();

private:
    std::vector<std::shared_ptr<pf::Image>> showIamges_;
    std::shared_ptr<pf::Timer> timer_;
    double interval_ = 0;
    int32_t index_ = 0;
};
