#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace zktest {

// A gallery screen over the fixture `Base` (one with a `window`): drawn at scale 2 on a light
// ground, with captions over the widgets and framed panels under them.
template <class Base>
class GalleryFixture : public Base {
protected:
    void SetUp() override {
        pf::Screen::setScale(2);
        Base::SetUp();
        this->window->setBackgroundColor(pf::Color::white(0.93));
    }
    void TearDown() override {
        Base::TearDown();
        pf::Screen::setScale(1);
    }

    void caption(const std::string& text, const pf::Rect& frame) {
        auto label = pf::Label::withFrame(frame);
        label->setText(text);
        label->setFont(pf::Font::systemFontOfSize(13));
        label->setTextColor(pf::Color::white(0.3));
        label->setBackgroundColor(pf::Color::clear());
        this->window->addSubview(label);
    }
    // A framed cell of the gallery's grid on `ground`.
    std::shared_ptr<pf::View> panel(const pf::Rect& frame, const pf::Color& ground) {
        auto v = pf::View::withFrame(frame);
        v->setBackgroundColor(ground);
        v->layer().borderWidth = 1;
        v->layer().borderColor = pf::Color::white(0.8);
        v->setClipsToBounds(true);
        this->window->addSubview(v);
        return v;
    }
    // The window's picture; kept as `file` in the folder ZK_GALLERY_OUT names, when it is set.
    auto picture(const std::string& file) {
        auto bitmap = this->window->snapshot();
        if (const char* out = std::getenv("ZK_GALLERY_OUT")) {
            std::filesystem::create_directories(out);
            EXPECT_TRUE(bitmap->writePng((std::filesystem::path(out) / file).string()));
        }
        return bitmap;
    }
};

}  // namespace zktest
