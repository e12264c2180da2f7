#pragma once

#include <exception>
#include <string>

namespace pf {

// The exception object the system raises where it defines one: a name and a reason, compared by
// callers as texts. The detail says, for a person, what exactly was wrong (a file and a line, say);
// it is never part of the name or the reason.
class Exception : public std::exception {
public:
    Exception() = default;
    Exception(std::string name, std::string reason, std::string detail = {})
        : name_(std::move(name)), reason_(std::move(reason)), detail_(std::move(detail)) {
        what_ = name_ + ": " + reason_;
        if (!detail_.empty()) what_ += " (" + detail_ + ")";
    }

    const std::string& name() const { return name_; }
    const std::string& reason() const { return reason_; }
    const std::string& detail() const { return detail_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string name_;
    std::string reason_;
    std::string detail_;
    std::string what_;
};

}  // namespace pf
