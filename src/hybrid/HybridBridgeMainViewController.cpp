/*
 * Runs the web container around its start page: it registers the plug-in, covers the web view with
 * a splash and can reload the start page under a time limit. The splash may be set before or after
 * the view loads. The first finished load removes it and creates the event manager, so native
 * events raised before that are answered with false.
 */
#include "hybrid/HybridBridgeMainViewController.h"

#include "platform/gfx/Color.h"
#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

std::shared_ptr<HybridBridgeMainViewController> HybridBridgeMainViewController::create() {
    auto controller = std::make_shared<HybridBridgeMainViewController>();
    controller->registerPlugin(VantorFrame::kServiceName, std::make_shared<VantorFrame>());
    return controller;
}

HybridBridgeMainViewController::~HybridBridgeMainViewController() {
    if (loadTimer_) loadTimer_->invalidate();
    h2cDelegate_.reset();
}

void HybridBridgeMainViewController::reloadStartPage() {
    auto web = webView();
    if (!web) return;
    const std::string url = startPageURL();
    if (url.empty()) return;
    web->loadRequest(url);
    // A load still under way after the time-out is stopped; its failure is told and logged.
    if (loadTimer_) loadTimer_->invalidate();
    std::weak_ptr<pf::WebView> weakWeb = web;
    // The previous timer is cancelled first, or the deadline of an earlier reload could cut this
    // load short. The callback holds the web view weakly, so a pending timer does not keep it
    // alive.
    loadTimer_ = pf::Timer::scheduled(kReloadTimeout, false, [weakWeb](pf::Timer&) {
        auto w = weakWeb.lock();
        if (w && w->isLoading()) w->stopLoading();
    });
}

bool HybridBridgeMainViewController::showsStartPage() const {
    auto web = webView();
    if (!web) return false;
    // Without a '#', find() gives npos and substr() keeps the whole address; "index.html#top"
    // becomes "index.html", so moving within the page still counts as the same page.
    auto withoutFragment = [](const std::string& url) { return url.substr(0, url.find('#')); };
    const std::string shown = withoutFragment(web->url());
    // The first load has not told its address yet.
    if (shown.empty()) return web->isLoading();
    const std::string start = startPageURL();
    return !start.empty() && withoutFragment(start) == shown;
}

void HybridBridgeMainViewController::setSplashViewWithImage(const std::string& name) {
    auto image = pf::Image::imageNamed(name);
    // An unknown image name still yields a view, with an empty frame, so splash_ is set either way
    // and placeSplash() tells the cases apart by the image.
    splash_ = image ? pf::ImageView::withImage(image) : pf::ImageView::withFrame({0, 0, 0, 0});
    // Before the view is loaded the splash is just kept; viewDidLoad() places it later.
    if (isViewLoaded()) placeSplash();
}

void HybridBridgeMainViewController::placeSplash() {
    if (!splash_ || !webView()) return;
    // The cover stretches over the web view, whatever the container's width.
    if (splash_->image()) {
        splash_->setFrame(webView()->frame());
        splash_->setAutoresizingMask(pf::AutoresizingFlexibleWidth |
                                     pf::AutoresizingFlexibleHeight);
    } else {
        // Without an image the splash keeps its own size and only moves to the web view's corner.
        auto frame = splash_->frame();
        frame.origin = webView()->frame().origin;
        splash_->setFrame(frame);
    }
    view()->addSubview(splash_);
}

void HybridBridgeMainViewController::viewDidLoad() {
    WebContainerViewController::viewDidLoad();
    // Comes after the base class's loading, since placeSplash() does nothing while there is no web
    // view.
    placeSplash();
}

void HybridBridgeMainViewController::webViewDidFinishLoad(pf::WebView& webView) {
    if (splash_) splash_->removeFromSuperview();
    // Later loads keep the first manager, so the event table is read once per controller.
    if (!manager_) {
        manager_ = EventHandlerManager::initWithInfoFile_viewCtl(
            bundlePropertyList("hybridevent"),
            std::static_pointer_cast<pf::WebContainerViewController>(shared_from_this()));
    }
    webView.setBackgroundColor(pf::Color::black());
    WebContainerViewController::webViewDidFinishLoad(webView);
}

bool HybridBridgeMainViewController::handlerEventWithName_ret(const std::string& name,
                                                              std::shared_ptr<pf::Object> ret) {
    return manager_ && manager_->handleEventWithName_ret(name, std::move(ret));
}
