#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace pf {

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType {
    None,
    DisclosureIndicator,
    DetailDisclosureButton,
    Checkmark
};
enum class TableViewCellSelectionStyle { None, Blue, Gray };
enum class TableViewCellEditingStyle { None, Delete, Insert };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };
// The bits of the state a cell passes through (willTransitionToState, didTransitionToState).
enum TableViewCellStateMask : unsigned {
    TableViewCellStateDefaultMask = 0,
    TableViewCellStateShowingEditControlMask = 1 << 0,
    TableViewCellStateShowingDeleteConfirmationMask = 1 << 1,
};

// A row of a table: a content view with the style's labels and image, an accessory at the right,
// background views, and the selected, highlighted and editing looks. Cells are reused by their
// identifier; prepareForReuse runs before a cell is handed out again. Main thread only.
class TableViewCell : public View {
public:
    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<TableViewCell> create(TableViewCellStyle style,
                                                 std::string reuseIdentifier) {
        return std::make_shared<TableViewCell>(style, std::move(reuseIdentifier));
    }
    static std::shared_ptr<TableViewCell> initWithStyle_reuseIdentifier(
        TableViewCellStyle style, std::string reuseIdentifier) {
        return create(style, std::move(reuseIdentifier));
    }
    ~TableViewCell() override;

    std::string className() const override { return "TableViewCell"; }

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    virtual void prepareForReuse();

    // Subviews of the content view, which is where a page adds its own.
    std::shared_ptr<View> contentView() const { return contentView_; }
    std::shared_ptr<Label> textLabel() const { return textLabel_; }
    // None in the default style.
    std::shared_ptr<Label> detailTextLabel() const { return detailTextLabel_; }
    std::shared_ptr<ImageView> imageView() const { return imageView_; }

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // Takes the place of the drawn accessory.
    std::shared_ptr<View> accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle s);
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Shown in place of the selection colour while selected or highlighted.
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    int indentationLevel() const { return indentationLevel_; }
    void setIndentationLevel(int level);
    double indentationWidth() const { return indentationWidth_; }
    void setIndentationWidth(double width);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { setSelected_animated(selected, false); }
    virtual void setSelected_animated(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { setHighlighted_animated(highlighted, false); }
    virtual void setHighlighted_animated(bool highlighted, bool animated);
    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { setEditing_animated(editing, false); }
    // Animated, the content view moves aside for the editing indicator while the indicator and
    // the reorder grip fade in (out, leaving), over kEditingDuration.
    virtual void setEditing_animated(bool editing, bool animated);
    static constexpr double kEditingDuration = 0.3;

    // The cell's state: TableViewCellStateMask bits.
    unsigned state() const;
    // Called before the cell enters or leaves editing, and before its delete button shows or goes,
    // with the state it is about to be in. An override that returns without calling this one
    // refuses the delete button: showDeleteConfirmation then shows nothing and no
    // didTransitionToState follows. Entering or leaving editing and hiding the button cannot be
    // refused. A row that offers swipe-to-delete only while editing:
    //   void willTransitionToState(unsigned state) override {
    //       if ((state & TableViewCellStateShowingDeleteConfirmationMask) && !isEditing()) return;
    //       TableViewCell::willTransitionToState(state);
    //   }
    virtual void willTransitionToState(unsigned state);
    // Called once the cell is in the state: after the editing animation ends, at once otherwise.
    virtual void didTransitionToState(unsigned /*state*/) {}

    // Set by the table from its delegate: the indicator shown at the left while editing.
    TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
    void setEditingStyle(TableViewCellEditingStyle s);
    // Set by the table: the grip at the right, in place of the accessory, while editing.
    bool showsReorderControl() const { return showsReorderControl_; }
    void setShowsReorderControl(bool shows);
    // The views of the indicator and the grip; transparent while they do not show.
    std::shared_ptr<View> editControl() const { return editControl_; }
    std::shared_ptr<View> reorderControl() const { return reorderControl_; }

    // The delete button of a swipe, with its title; tapping it runs the action. False when the
    // cell refused it in willTransitionToState.
    bool showDeleteConfirmation(const std::string& title, std::function<void()> onDelete);
    void hideDeleteConfirmation();
    bool showingDeleteConfirmation() const { return deleteButton_ != nullptr; }
    std::shared_ptr<View> deleteConfirmationButton() const { return deleteButton_; }

    // Set by the table: the line drawn along the bottom edge.
    void setSeparator(TableViewCellSeparatorStyle style, const Color& color);
    // A cell whose maker gave it no background colour takes its plain table's, so that a list
    // over a picture (a clear table) shows the picture; white until then, and in grouped tables.
    // The cell notes that its colour was chosen, however it is set.
    void setBackgroundColor(const Color& c) override;
    bool hasOwnBackgroundColor() const { return ownBackgroundColor_; }
    // Set by the table, for a cell without its own colour.
    void takeTableBackgroundColor(const Color& c);

    static constexpr double kAccessoryWidth = 30;
    static constexpr double kEditingIndent = 32;
    static constexpr double kReorderControlWidth = 40;

    void layoutSubviews() override;
    void drawRect(Graphics& g, const Rect& rect) override;

private:
    void updateHighlight();
    // The indicator's and the grip's alpha for the current state.
    void updateEditingControls();
    void removeDeleteButton();
    void drawAccessory(Graphics& g, const Rect& area) const;

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    std::shared_ptr<View> deleteButton_;
    std::shared_ptr<View> editControl_;
    std::shared_ptr<View> reorderControl_;
    // Where the content view goes, which it may not show yet while it moves there.
    Rect contentTarget_;
    bool transitionAccepted_ = false;
    int indentationLevel_ = 0;
    double indentationWidth_ = 10;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    TableViewCellEditingStyle editingStyle_ = TableViewCellEditingStyle::Delete;
    bool showsReorderControl_ = false;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::None;
    Color separatorColor_ = Color::white(0.88);
    bool ownBackgroundColor_ = false;
};

}  // namespace pf
