/*
 * Implements a table row that keeps a content view for its labels and picture, and draws its own
 * selection, built-in accessory and separator around it. Setters record a value and ask for
 * layout, drawing or a highlight update; layoutSubviews then gives out the width from the right
 * edge inwards, and drawRect paints what is not a subview. Editing and swipe-to-delete go through
 * willTransitionToState before the change and didTransitionToState after it. The delete button's
 * mere existence is the state that layout, drawing and the grip's visibility test. The small views
 * at the top serve the cell and reach it, if at all, through their superview.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/Animation.h"
#include "platform/ui/Control.h"

namespace pf {

namespace {

constexpr double kPadding = 10;
constexpr double kDeselectFadeDuration = 0.3;
// Floor for the button's width, so that a very short title still leaves a target wide enough to
// tap.
constexpr double kDeleteButtonMinimumWidth = 64;
const Color kDetailBlue = Color::hex(0x385487);
const Color kSelectionBlueTop = Color::hex(0x058cf5);
const Color kSelectionBlueBottom = Color::hex(0x015ee6);
const Color kSelectionGray = Color::white(0.75);
const Color kAccessoryGray = Color::white(0.5);
const Color kDeleteRed = Color::hex(0xd81f1f);
const Color kInsertGreen = Color::hex(0x2fa83a);

// The red button a swipe shows on a row; it handles its own touches so the tap does not select.
class DeleteConfirmationButton : public View {
public:
    DeleteConfirmationButton(std::string title, std::function<void()> action)
        : title_(std::move(title)), action_(std::move(action)) {
        setBackgroundColor(Color::clear());
        setOpaque(false);
    }

    std::string className() const override { return "TableViewCellDeleteConfirmationButton"; }
    std::vector<std::string> accessibleTexts() const override { return {title_}; }

    // Shared by drawRect here and by the cell's layoutSubviews, which measures the title to size
    // the button. The two must use one font or the text would no longer fit.
    static Font font() { return Font::boldSystemFontOfSize(15); }

    void touchesBegan(const TouchSet&, const TouchEvent&) override { pressed_ = true; }
    // Moving the finger leaves pressed_ alone. Only the place where the touch ends counts, so
    // sliding off the button and back before lifting still fires the action.
    void touchesMoved(const TouchSet&, const TouchEvent&) override {}
    void touchesCancelled(const TouchSet&, const TouchEvent&) override { pressed_ = false; }
    void touchesEnded(const TouchSet& touches, const TouchEvent&) override {
        // An ended event with no touches counts as outside, which also keeps front() from being
        // called on an empty set.
        bool inside = !touches.empty() && pointInside(touches.front()->locationInView(this));
        if (pressed_ && inside && action_) {
            // The action may remove this button; keep it alive until it returns.
            auto keep = shared_from_this();
            auto action = action_;
            action();
        }
        pressed_ = false;
    }

    void drawRect(Graphics& g, const Rect&) override {
        Rect b = bounds();
        g.setFillColor(kDeleteRed);
        g.addRoundedRect(b, 5);
        g.fillPath();
        g.setFillColor(Color::white(1));
        Size s = textmetrics::sizeWithFont(title_, font());
        g.drawTextAtPoint(title_, {b.midX() - s.width / 2, b.midY() - s.height / 2}, font());
    }

private:
    std::string title_;
    std::function<void()> action_;
    bool pressed_ = false;
};

// The indicator at the left of an editing row: a red disc with a white bar to delete, a green one
// with a cross to insert. Touches pass through to the row (the table decides what they do).
class EditControl : public View {
public:
    EditControl() {
        setBackgroundColor(Color::clear());
        setOpaque(false);
        // Without this the indicator would be the target of a tap at the row's left edge, instead
        // of the row.
        setUserInteractionEnabled(false);
    }
    std::string className() const override { return "TableViewCellEditControl"; }

    void setStyle(TableViewCellEditingStyle style) {
        if (style == style_) return;
        style_ = style;
        setNeedsDisplay();
    }

    void drawRect(Graphics& g, const Rect&) override {
        if (style_ == TableViewCellEditingStyle::None) return;
        Rect b = bounds();
        bool insert = style_ == TableViewCellEditingStyle::Insert;
        Point c = b.center();
        g.setFillColor(insert ? kInsertGreen : kDeleteRed);
        g.addEllipseInRect({c.x - 10, c.y - 10, 20, 20});
        g.fillPath();
        g.setFillColor(Color::white(1));
        // The bar is centred on the disc: with the centre at (16, 22) it runs from x 10 to 22 and
        // from y 20.5 to 23.5. The insert cross adds the same bar turned upright.
        g.fillRect({c.x - 6, c.y - 1.5, 12, 3});
        if (insert) g.fillRect({c.x - 1.5, c.y - 6, 3, 12});
    }

private:
    // The cell calls setStyle only when its own editing style changes, so this starting value has
    // to agree with the one the cell starts with.
    TableViewCellEditingStyle style_ = TableViewCellEditingStyle::Delete;
};

// The grip at the right of a row that can be reordered: three grey bars.
class ReorderControl : public View {
public:
    ReorderControl() {
        setBackgroundColor(Color::clear());
        setOpaque(false);
        setUserInteractionEnabled(false);
    }
    std::string className() const override { return "TableViewCellReorderControl"; }

    void drawRect(Graphics& g, const Rect&) override {
        Rect b = bounds();
        g.setFillColor(kAccessoryGray);
        // The factor 5 spaces the bars and the -1 centres their thickness of 2: with midY at 22
        // the tops are at 16, 21 and 26.
        for (int i = -1; i <= 1; ++i) g.fillRect({b.minX() + 10, b.midY() + i * 5 - 1, 20, 2});
    }
};

// The background is clear so that the selection painted by the cell shows through behind the text,
// and the highlighted colour is white to stay readable on it.
std::shared_ptr<Label> makeLabel(const Font& font, const Color& color) {
    auto label = std::make_shared<Label>();
    label->setBackgroundColor(Color::clear());
    label->setOpaque(false);
    label->setFont(font);
    label->setTextColor(color);
    label->setHighlightedTextColor(Color::white(1));
    return label;
}

// Views that are neither a label nor an image view pass through unchanged, so callers can hand
// over any subview without checking its type.
void highlightOne(View& view, bool lit) {
    if (auto* label = dynamic_cast<Label*>(&view)) label->setHighlighted(lit);
    if (auto* image = dynamic_cast<ImageView*>(&view)) image->setHighlighted(lit);
}

// A control (a button in the row) keeps the look of its own state.
void highlightTree(View& view, bool lit) {
    for (const auto& sub : view.subviews()) {
        // Skipping here also skips everything inside the control, because the recursion below is
        // not reached for it.
        if (dynamic_cast<Control*>(sub.get())) continue;
        highlightOne(*sub, lit);
        highlightTree(*sub, lit);
    }
}

// The content view: a text set on one of the cell's labels lays it out, and with it the labels,
// which place themselves by what they show (a subtitle row without a detail is centred).
class CellContentView : public View {
public:
    void layoutSubviews() override {
        View::layoutSubviews();
        auto parent = superview();
        // The cell's whole layout pass is run directly rather than requested, since the label
        // frames are computed there and not in this view. The cast gives null when the view has no
        // superview or sits in something other than a cell, and then nothing more happens.
        if (auto* cell = dynamic_cast<TableViewCell*>(parent.get())) cell->layoutSubviews();
    }
};

}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    // The base class version is called on purpose: the cell's own setter would mark the colour as
    // chosen for this row, and takeTableBackgroundColor would then be ignored.
    View::setBackgroundColor(Color::white(1));
    setClipsToBounds(true);
    contentView_ = std::make_shared<CellContentView>();
    contentView_->setBackgroundColor(Color::clear());
    contentView_->setOpaque(false);
    // Added before the edit indicator and the grip, so those two lie above the content.
    addSubview(contentView_);
    imageView_ = std::make_shared<ImageView>();
    contentView_->addSubview(imageView_);
    // Each style here creates textLabel_, but Default leaves detailTextLabel_ null. Code shared by
    // the styles must test the detail label; the layout branches of the other three rely on it
    // being there.
    switch (style_) {
        case TableViewCellStyle::Default:
            textLabel_ = makeLabel(Font::boldSystemFontOfSize(20), Color::black());
            break;
        case TableViewCellStyle::Subtitle:
            textLabel_ = makeLabel(Font::boldSystemFontOfSize(18), Color::black());
            detailTextLabel_ = makeLabel(Font::systemFontOfSize(14), Color::white(0.45));
            break;
        case TableViewCellStyle::Value1:
            textLabel_ = makeLabel(Font::boldSystemFontOfSize(17), Color::black());
            detailTextLabel_ = makeLabel(Font::systemFontOfSize(17), kDetailBlue);
            detailTextLabel_->setTextAlignment(TextAlignment::Right);
            break;
        case TableViewCellStyle::Value2:
            textLabel_ = makeLabel(Font::boldSystemFontOfSize(12), kDetailBlue);
            textLabel_->setTextAlignment(TextAlignment::Right);
            detailTextLabel_ = makeLabel(Font::boldSystemFontOfSize(15), Color::black());
            break;
    }
    contentView_->addSubview(textLabel_);
    if (detailTextLabel_) contentView_->addSubview(detailTextLabel_);
    editControl_ = std::make_shared<EditControl>();
    addSubview(editControl_);
    reorderControl_ = std::make_shared<ReorderControl>();
    addSubview(reorderControl_);
    // Has to come after both controls exist, as it sets their alpha without a null check.
    updateEditingControls();
}

TableViewCell::~TableViewCell() = default;

// Clears the transient look only: texts, accessory and editing mode stay as they were. The two
// flags are written directly, not through the setters, so no fade starts and one updateHighlight
// covers both.
void TableViewCell::prepareForReuse() {
    hideDeleteConfirmation();
    highlighted_ = false;
    selected_ = false;
    updateHighlight();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    // The type affects two things, the width that layoutSubviews reserves and the mark that
    // drawRect paints, hence both requests below.
    if (!assignIfChanged(accessoryType_, type)) return;
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    if (view == accessoryView_) return;
    // The old view is detached before the pointer is replaced, otherwise it would stay in the row
    // with nothing left to remove it by. Passing null just removes it.
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle s) {
    if (!assignIfChanged(selectionStyle_, s)) return;
    updateHighlight();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (view == backgroundView_) return;
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 puts it beneath the other subviews, including a selected background that was set
    // earlier.
    if (backgroundView_) insertSubview_atIndex(backgroundView_, 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (view == selectedBackgroundView_) return;
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    if (selectedBackgroundView_) {
        // Placed directly under the content, so it covers the ordinary background but not the
        // labels. The updateHighlight that follows hides it unless the row is lit at this moment.
        insertSubview_belowSubview(selectedBackgroundView_, contentView_.get());
    }
    updateHighlight();
    setNeedsLayout();
}

void TableViewCell::setIndentationLevel(int level) {
    if (!assignIfChanged(indentationLevel_, level)) return;
    setNeedsLayout();
}

void TableViewCell::setIndentationWidth(double width) {
    if (!assignIfChanged(indentationWidth_, width)) return;
    setNeedsLayout();
}

void TableViewCell::setSelected_animated(bool selected, bool animated) {
    // The highlight fades away rather than going out at once.
    if (animated && selected_ && !selected) {
        // Must start before selected_ changes, while the row still shows the selected look that is
        // to fade out. Selecting, or deselecting a row that is not selected, gets no transition.
        Animation::transition(this, TransitionType::Fade, TransitionSubtype::None,
                              kDeselectFadeDuration);
    }
    // There is no early return for an unchanged value, so setting the same state again also brings
    // labels added to the content since then into line.
    selected_ = selected;
    updateHighlight();
}

void TableViewCell::setHighlighted_animated(bool highlighted, bool /*animated*/) {
    if (!assignIfChanged(highlighted_, highlighted)) return;
    updateHighlight();
}

// Worked out from the current flags on each call, so it cannot drift from them. Inside
// willTransitionToState it still gives the old state; the new one is the argument.
unsigned TableViewCell::state() const {
    unsigned state = TableViewCellStateDefaultMask;
    if (editing_) state |= TableViewCellStateShowingEditControlMask;
    if (deleteButton_) state |= TableViewCellStateShowingDeleteConfirmationMask;
    return state;
}

// An override that does not call this leaves transitionAccepted_ false, and showDeleteConfirmation
// then refuses to show the button. Changes of editing mode and hiding the button do not look at
// the flag.
void TableViewCell::willTransitionToState(unsigned /*state*/) {
    transitionAccepted_ = true;
}

void TableViewCell::setEditing_animated(bool editing, bool animated) {
    if (editing == editing_) return;
    unsigned next =
        editing ? TableViewCellStateShowingEditControlMask : TableViewCellStateDefaultMask;
    // A delete button shown by a swipe stays into editing but goes when editing ends.
    if (editing && deleteButton_) next |= TableViewCellStateShowingDeleteConfirmationMask;
    // Told before editing_ changes, which is why next is put together by hand above instead of
    // being read from state().
    willTransitionToState(next);
    editing_ = editing;
    // Uses the silent removal rather than hideDeleteConfirmation, so that ending editing with a
    // button showing is reported as one transition and not two.
    if (!editing) removeDeleteButton();
    setNeedsLayout();
    setNeedsDisplay();
    if (!animated || !Animation::areAnimationsEnabled()) {
        // Layout is forced now so that didTransitionToState finds the subviews at their final
        // frames.
        layoutIfNeeded();
        updateEditingControls();
        didTransitionToState(next);
        return;
    }
    // The cell may be destroyed before the animation ends. The completion tests this weak
    // reference before it touches the captured this.
    std::weak_ptr<Object> weak = weak_from_this();
    Animation::animate(
        kEditingDuration,
        [this] {
            // The layout requested above is carried out inside the animation block, so that the
            // frame changes and the alpha changes below move together.
            layoutIfNeeded();
            updateEditingControls();
        },
        [this, weak, next](bool) {
            if (weak.lock()) didTransitionToState(next);
        });
}

void TableViewCell::setEditingStyle(TableViewCellEditingStyle s) {
    if (!assignIfChanged(editingStyle_, s)) return;
    // The cast holds because the constructor creates editControl_ as an EditControl. No layout is
    // requested: the indent depends on editing_ alone, so an editing row with style None is
    // indented too.
    static_cast<EditControl&>(*editControl_).setStyle(s);
    updateEditingControls();
}

void TableViewCell::setShowsReorderControl(bool shows) {
    if (!assignIfChanged(showsReorderControl_, shows)) return;
    updateEditingControls();
    setNeedsLayout();
    setNeedsDisplay();
}

// Alpha is used instead of hiding so that the change can fade when made inside an animation block.
// The grip gives way to the delete button, which takes the same right edge.
void TableViewCell::updateEditingControls() {
    bool indicator = editing_ && editingStyle_ != TableViewCellEditingStyle::None;
    bool grip = editing_ && showsReorderControl_ && !deleteButton_;
    editControl_->setAlpha(indicator ? 1 : 0);
    reorderControl_->setAlpha(grip ? 1 : 0);
}

bool TableViewCell::showDeleteConfirmation(const std::string& title,
                                           std::function<void()> onDelete) {
    // Drops a button left from an earlier call without reporting a transition, so a second call
    // replaces the first title and action. It is gone even if the request is then refused.
    removeDeleteButton();
    unsigned next = state() | TableViewCellStateShowingDeleteConfirmationMask;
    // Cleared just before the hook, so that a true value afterwards can only come from this
    // transition.
    transitionAccepted_ = false;
    willTransitionToState(next);
    if (!transitionAccepted_) {
        setNeedsLayout();
        return false;
    }
    deleteButton_ = std::make_shared<DeleteConfirmationButton>(title, std::move(onDelete));
    addSubview(deleteButton_);
    updateEditingControls();
    setNeedsLayout();
    // Gives the new button its frame before didTransitionToState runs, so an override there can
    // rely on its position.
    layoutIfNeeded();
    setNeedsDisplay();
    didTransitionToState(next);
    return true;
}

void TableViewCell::hideDeleteConfirmation() {
    if (!deleteButton_) return;
    // Only the confirmation bit is cleared: a row in editing mode goes back to plain editing, not
    // to the default state. With no button the method has already returned, so the hooks stay
    // quiet.
    unsigned next = state() & ~TableViewCellStateShowingDeleteConfirmationMask;
    willTransitionToState(next);
    removeDeleteButton();
    didTransitionToState(next);
}

void TableViewCell::removeDeleteButton() {
    if (!deleteButton_) return;
    deleteButton_->removeFromSuperview();
    // The pointer must be empty before updateEditingControls runs, because that method brings the
    // grip back only when there is no button.
    deleteButton_.reset();
    updateEditingControls();
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::setBackgroundColor(const Color& c) {
    // Marks the colour as the row's own, so that a later takeTableBackgroundColor leaves it in
    // place.
    ownBackgroundColor_ = true;
    View::setBackgroundColor(c);
}

void TableViewCell::takeTableBackgroundColor(const Color& c) {
    if (!ownBackgroundColor_) View::setBackgroundColor(c);
}

void TableViewCell::setSeparator(TableViewCellSeparatorStyle style, const Color& color) {
    if (style == separatorStyle_ && color == separatorColor_) return;
    separatorStyle_ = style;
    separatorColor_ = color;
    setNeedsDisplay();
}

void TableViewCell::updateHighlight() {
    // Selection and touch highlight count alike, so a row that is both stays lit until the two are
    // cleared. Style None keeps it unlit whatever the flags say.
    bool lit = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    textLabel_->setHighlighted(lit);
    if (detailTextLabel_) detailTextLabel_->setHighlighted(lit);
    imageView_->setHighlighted(lit);
    // The page's own labels and pictures light up with the row too (a tick mark's highlighted
    // image, a selected background that is a picture), as the built-in ones do.
    highlightTree(*contentView_, lit);
    if (selectedBackgroundView_) {
        selectedBackgroundView_->setHidden(!lit);
        // highlightTree visits only what lies below the view it is given, so the background
        // itself, which may be an image view, is handled separately.
        highlightOne(*selectedBackgroundView_, lit);
        highlightTree(*selectedBackgroundView_, lit);
    }
    setNeedsDisplay();
}

void TableViewCell::layoutSubviews() {
    Rect b = bounds();
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);

    // The right limit of the content moves inwards past whatever occupies that edge. The branches
    // are in order of precedence and exclude each other: delete button, grip, accessory view,
    // built-in accessory.
    double right = b.width();
    if (deleteButton_) {
        auto font = DeleteConfirmationButton::font();
        // A title 50 wide gives 70, while one 30 wide gives 50 and is raised to 64. In a row 320
        // wide, a button of 70 starts at x 240 and the content may reach 230.
        double w =
            std::max(kDeleteButtonMinimumWidth,
                     textmetrics::sizeWithFont(deleteButton_->accessibleTexts()[0], font).width +
                         2 * kPadding);
        // Leaves 7 above and below in low rows and stops growing at 30: a row of 40 gives 26, a
        // row of 60 gives 30.
        double h = std::min(b.height() - 14, 30.0);
        deleteButton_->setFrame({right - w - kPadding, (b.height() - h) / 2, w, h});
        right -= w + 2 * kPadding;
    } else if (editing_ && showsReorderControl_) {
        // The grip takes the accessory's place. The accessory branch below shows the view again on
        // the first layout after the grip is gone.
        if (accessoryView_) accessoryView_->setHidden(true);
        right -= kReorderControlWidth;
    } else if (accessoryView_) {
        accessoryView_->setHidden(false);
        Size s = accessoryView_->frame().size;
        accessoryView_->setFrame(
            {right - s.width - kPadding, (b.height() - s.height) / 2, s.width, s.height});
        right -= s.width + 2 * kPadding;
    } else if (accessoryType_ != TableViewCellAccessoryType::None) {
        right -= kAccessoryWidth;
    }
    // Both controls are placed even while their alpha is 0, so they fade in where they belong
    // instead of sliding from an old frame.
    editControl_->setFrame({0, 0, kEditingIndent, b.height()});
    reorderControl_->setFrame(
        {b.width() - kReorderControlWidth, 0, kReorderControlWidth, b.height()});
    double left = editing_ ? kEditingIndent : 0;
    Rect content{left, 0, std::max(0.0, right - left), b.height()};
    // A content view on its way to the same place keeps moving; the labels are laid out for
    // where it ends.
    if (content != contentTarget_ || !Animation::isAnimating(*contentView_)) {
        contentView_->setFrame(content);
    }
    contentTarget_ = content;

    // The labels are measured against the target size in the content view's own coordinates, not
    // against its current bounds, which may still be in motion.
    const Rect c{0, 0, content.width(), content.height()};
    double x = kPadding + indentationLevel_ * indentationWidth_;
    if (imageView_->image()) {
        Size s = imageView_->image()->size();
        // Only the height is limited to the row; the width stays the image's own, and the text
        // starts after that full width.
        double h = std::min(s.height, c.height());
        imageView_->setFrame({x, (c.height() - h) / 2, s.width, h});
        imageView_->setHidden(false);
        x += s.width + kPadding;
    } else {
        imageView_->setFrame({x, 0, 0, 0});
        imageView_->setHidden(true);
    }
    // Width left for text after the left offset and the right padding. With content 320 wide and
    // an image 40 wide, x is 60 and w is 250; a narrower row stops at 0 rather than going
    // negative.
    double w = std::max(0.0, c.width() - x - kPadding);
    switch (style_) {
        case TableViewCellStyle::Default:
            textLabel_->setFrame({x, 0, w, c.height()});
            break;
        case TableViewCellStyle::Subtitle: {
            double top = textLabel_->font().lineHeight();
            // Without a detail the text stands alone, in the middle of the row.
            double bottom =
                detailTextLabel_->text().empty() ? 0 : detailTextLabel_->font().lineHeight();
            // Centres the two lines as one block. With line heights 22 and 18 in a row of 44, the
            // text starts at 2 and the detail at 24; without a detail the text starts at 11. In a
            // row too low for both, the block starts at the top and runs over the bottom.
            double y = std::max(0.0, (c.height() - top - bottom) / 2);
            textLabel_->setFrame({x, y, w, top});
            detailTextLabel_->setFrame({x, y + top, w, bottom});
            break;
        }
        case TableViewCellStyle::Value1: {
            // The title takes its natural width first and the detail gets the rest, up to x + w.
            // With x 10, w 300 and a title of 80, the detail starts at 100 and is 210 wide; a
            // title that fills w leaves it 0.
            double textWidth = std::min(
                w, textmetrics::sizeWithFont(textLabel_->text(), textLabel_->font()).width);
            textLabel_->setFrame({x, 0, textWidth, c.height()});
            double dx = x + textWidth + kPadding;
            detailTextLabel_->setFrame({dx, 0, std::max(0.0, x + w - dx), c.height()});
            break;
        }
        case TableViewCellStyle::Value2: {
            // A fixed title column makes the details line up from row to row. With x 10 and w 300
            // the detail starts at 83 and is 227 wide.
            double titleWidth = std::min(w, 67.0);
            textLabel_->setFrame({x, 0, titleWidth, c.height()});
            double dx = x + titleWidth + 6;
            detailTextLabel_->setFrame({dx, 0, std::max(0.0, x + w - dx), c.height()});
            break;
        }
    }
}

void TableViewCell::drawRect(Graphics& g, const Rect& /*rect*/) {
    Rect b = bounds();
    // A row with its own selected background view gets no painted highlight, since that view shows
    // the selection. Style None needs no test here because it matches neither branch below.
    bool lit = (selected_ || highlighted_) && !selectedBackgroundView_;
    if (lit && selectionStyle_ == TableViewCellSelectionStyle::Blue) {
        g.drawLinearGradient({kSelectionBlueTop, kSelectionBlueBottom}, {0, 1}, {0, b.minY()},
                             {0, b.maxY()});
    } else if (lit && selectionStyle_ == TableViewCellSelectionStyle::Gray) {
        g.setFillColor(kSelectionGray);
        g.fillRect(b);
    }
    // The editing indicator and the grip are subviews, so that they can fade.
    bool reorder = editing_ && showsReorderControl_ && !deleteButton_;
    if (!reorder && !accessoryView_ && !deleteButton_) {
        // The strip has the width that layoutSubviews takes off the content for a built-in
        // accessory, so the mark stays clear of the labels.
        drawAccessory(g, {b.maxX() - kAccessoryWidth, 0, kAccessoryWidth, b.height()});
    }
    if (separatorStyle_ != TableViewCellSeparatorStyle::None) {
        g.setFillColor(separatorColor_);
        // Painted after the highlight so that the line stays visible on a selected row. The etched
        // style adds a translucent white line along the top edge.
        g.fillRect({0, b.maxY() - 1, b.width(), 1});
        if (separatorStyle_ == TableViewCellSeparatorStyle::SingleLineEtched) {
            g.setFillColor(Color::white(1, 0.6));
            g.fillRect({0, b.minY(), b.width(), 1});
        }
    }
}

void TableViewCell::drawAccessory(Graphics& g, const Rect& area) const {
    Point c = area.center();
    // Unlike the test in drawRect, this one also counts a row with a selected background view as
    // lit, so its mark turns white as its labels do.
    bool lit = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    g.setLineWidth(3);
    switch (accessoryType_) {
        case TableViewCellAccessoryType::None:
            return;
        case TableViewCellAccessoryType::DisclosureIndicator:
            g.setStrokeColor(lit ? Color::white(1) : kAccessoryGray);
            g.beginPath();
            g.moveTo({c.x - 3, c.y - 6});
            g.addLineTo({c.x + 3, c.y});
            g.addLineTo({c.x - 3, c.y + 6});
            g.strokePath();
            return;
        // This button looks the same in a lit row, because its white arrow is drawn on its own
        // blue disc and not on the selection colour.
        case TableViewCellAccessoryType::DetailDisclosureButton:
            g.setFillColor(Color::hex(0x2b6fe0));
            g.addEllipseInRect({c.x - 11, c.y - 11, 22, 22});
            g.fillPath();
            g.setStrokeColor(Color::white(1));
            g.beginPath();
            g.moveTo({c.x - 2, c.y - 5});
            g.addLineTo({c.x + 3, c.y});
            g.addLineTo({c.x - 2, c.y + 5});
            g.strokePath();
            return;
        case TableViewCellAccessoryType::Checkmark:
            g.setStrokeColor(lit ? Color::white(1) : kDetailBlue);
            g.beginPath();
            // The y axis points down, so the stroke dips and then rises: around a centre of (290,
            // 22) it goes from (283, 22) to (288, 28) and up to (297, 15).
            g.moveTo({c.x - 7, c.y});
            g.addLineTo({c.x - 2, c.y + 6});
            g.addLineTo({c.x + 7, c.y - 7});
            g.strokePath();
            return;
    }
}

}  // namespace pf
