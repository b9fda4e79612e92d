#pragma once

namespace controls {

// Stores `value` in `field` and tells whether it changed, so a setter
// repaints only on a real change.
template <typename T>
bool StoreIfChanged(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace controls
