#pragma once

#include <string>

#include "platform/ui/TextField.h"

// Typed passwords are overwritten before their storage goes back to the allocator, so that a
// password leaves no copy in freed memory.
namespace zkpassword {

inline void wipe(std::string& text) {
    // Through a volatile pointer, so that the stores are not dropped as dead.
    volatile char* p = text.data();
    for (size_t i = 0; i < text.size(); ++i) p[i] = '\0';
    text.clear();
}

// A field's text is overwritten in place before it is emptied.
inline void wipeField(pf::TextField& field) {
    if (!field.text().empty()) field.setText(std::string(field.text().size(), '\0'));
    field.setText("");
}

}  // namespace zkpassword
