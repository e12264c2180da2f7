#pragma once

#include <string>

#include "platform/ui/WebView.h"

namespace zktest {

// Makes a test's folder the one whose files web views load, for the scope's life.
class ScopedWebFolder {
public:
    explicit ScopedWebFolder(const std::string& folder) : saved_(pf::WebView::fileFolder()) {
        pf::WebView::setFileFolder(folder);
    }
    ~ScopedWebFolder() { pf::WebView::setFileFolder(saved_); }
    ScopedWebFolder(const ScopedWebFolder&) = delete;
    ScopedWebFolder& operator=(const ScopedWebFolder&) = delete;

private:
    std::string saved_;
};

}  // namespace zktest
