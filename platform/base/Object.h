#pragma once

#include <memory>

namespace pf {

// Base of reference-counted objects: owners hold std::shared_ptr, observers std::weak_ptr.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;

protected:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
};

}  // namespace pf
