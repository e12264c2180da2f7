#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/base/Object.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

// Keeps an edited text field clear of the system keyboard. A page registers its fields, each with
// the view to move for it (as a rule its background scroll view); when the keyboard is about to
// show over the edited field, the scroll views between the field and the move view scroll and the
// move view moves up; when the keyboard hides, the move view goes back. Measures are taken in the
// key window's upright coordinates, in which the tablet reports the keyboard: in landscape a width
// and an x there measure the screen's height and y. Main thread only.
class RWKeyboardUncover : public pf::Object, public pf::TextFieldDelegate {
public:
    // What the move view moves beyond the covered part, so that the field stands clear.
    static constexpr double kClearance = 100;

    RWKeyboardUncover();
    ~RWKeyboardUncover() override;
    // Makes the avoider and starts observing the keyboard.
    static std::shared_ptr<RWKeyboardUncover> init();

    // Watches the field; the view moves for it (the last view given for a field counts).
    void addObserveredTextField_moveView(const std::shared_ptr<pf::TextField>& field,
                                         const std::shared_ptr<pf::View>& moveView);
    void removeObserveredTextFields(const std::vector<std::shared_ptr<pf::TextField>>& fields);
    // The first watched field, in order of registration, that is first responder; none otherwise.
    std::shared_ptr<pf::TextField> getInputTargetTextField() const;

    // The keyboard notifications. A show whose end frame lies outside -380..700 in x acts as a
    // hide.
    void keyboardWillShow(const pf::Notification* notification);
    void keyboardWillHide(const pf::Notification* notification);
    // Uncovers the edited field for the keyboard's last end frame.
    void onEditBecomeFirstResponder();

    // As the fields' delegate: return gives up the first responder.
    bool textFieldShouldReturn(pf::TextField& textField) override;

    // A field's key: its identity as a number.
    static uintptr_t getViewFlag(const pf::View& view) {
        return reinterpret_cast<uintptr_t>(&view);
    }

    // The state, for tests and pages: the move view's y before the step in force (0: none), the
    // field of that step and the keyboard's last end frame (upright coordinates).
    float orgY() const { return _orgY; }
    std::shared_ptr<pf::TextField> focusTextField() const { return _focusTextField.lock(); }
    const pf::Rect& keyboardRect() const { return _keyboardRect; }
    const std::vector<std::shared_ptr<pf::TextField>>& scoutedTextFields() const {
        return _scoutedTextFields;
    }
    std::shared_ptr<pf::View> moveViewForField(const pf::View& field) const;

private:
    void startObserving();
    std::shared_ptr<pf::View> moveViewFor(const pf::View* field) const;

    std::vector<std::shared_ptr<pf::TextField>> _scoutedTextFields;
    std::map<uintptr_t, std::shared_ptr<pf::View>> _dicMoveViews;
    float _orgY = 0;
    std::weak_ptr<pf::TextField> _focusTextField;
    pf::Rect _keyboardRect;
    pf::Size _saveSize;
    // The step in force moved its move view (it did not stop before).
    bool moved_ = false;
};
