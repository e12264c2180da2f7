#include "quotepage/ZkQuoteNewsList.h"

#include "config/ZkConfigration.h"

ZkQuoteNewsPlaceholder::ZkQuoteNewsPlaceholder() {
    setBackgroundColor(ZkConfigration::uiColorFromString("#1c1c1c"));
    layer().borderWidth = 1;
    layer().borderColor = ZkConfigration::uiColorFromString("#292929");
    setHidden(true);
}

void ZkQuoteNewsPlaceholder::reloadData() {
    for (const auto& line : lines_) line->removeFromSuperview();
    lines_.clear();
    std::vector<std::string> texts;
    for (const auto& t : titles_) texts.push_back(t.title);
    if (texts.empty()) texts.push_back(kNoNewsText);
    for (const auto& text : texts) {
        auto label = pf::Label::withFrame({});
        label->setText(text);
        label->setFont(pf::Font::systemFontOfSize(14));
        label->setTextColor(ZkConfigration::uiColorFromString("#c8c8c8"));
        label->setBackgroundColor(pf::Color::clear());
        addSubview(label);
        lines_.push_back(label);
    }
    layoutSubviews();
}

void ZkQuoteNewsPlaceholder::layoutSubviews() {
    for (size_t i = 0; i < lines_.size(); ++i)
        lines_[i]->setFrame({10, 8 + 26.0 * static_cast<double>(i), frame().width() - 20, 24});
}
