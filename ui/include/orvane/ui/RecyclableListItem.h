#pragma once
// A row of a recycling list over data objects of type T; one concrete subclass per kind of list.

#include "orvane/ui/ClickableListItem.h"

namespace Orvane {

template <class T>
class RecyclableListItem : public ClickableListItem {
public:
    // Once, when the pool has made this item object, before its first Setup.
    virtual void Initialize(const T& dataObject) = 0;
    // Every time the item is bound to a row, and again on Refresh.
    virtual void Setup(const T& dataObject) = 0;
    // Every time the item has gone back to the pool.
    virtual void Removed() = 0;
};

}  // namespace Orvane
