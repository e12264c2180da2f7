// The labels of the home widgets: clear behind, the system font of the size, shrinking to fit.
#pragma once

#include <memory>

#include "config/ZkConfigration.h"
#include "platform/ui/Label.h"

namespace zkhome {

inline std::shared_ptr<pf::Label> makeLabel(const pf::Rect& frame, double size,
                                            pf::TextAlignment align) {
    auto label = pf::Label::withFrame(frame);
    label->setBackgroundColor(pf::Color::clear());
    label->setFont(ZkConfigration::systemFontOfSize(size));
    label->setTextAlignment(align);
    label->setAdjustsFontSizeToFitWidth(true);
    return label;
}

}  // namespace zkhome
