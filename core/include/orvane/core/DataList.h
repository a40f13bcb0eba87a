#pragma once
// Dynamically typed values for event and popup data. Each value carries its exact runtime type:
// a value made from a Derived is not a Base, and an int is not an int64_t. String literals are
// kept as std::string so that DataValue("next_level") reads back as text.

#include <any>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Orvane {

// Readable name of a type for error lines ("int", "Orvane::Shardfit::PackInfo*").
std::string TypeName(const std::type_info& type);

// The runtime type of a data value, comparable and printable.
class DataType {
public:
    template <class T>
    static DataType Of() {
        return DataType(typeid(T));
    }
    static DataType Of(const std::type_info& info) { return DataType(info); }
    std::type_index Index() const { return index_; }
    std::string Name() const { return TypeName(*info_); }
    bool operator==(const DataType& o) const { return index_ == o.index_; }

private:
    explicit DataType(const std::type_info& info) : index_(info), info_(&info) {}
    std::type_index index_;
    const std::type_info* info_;
};

class DataValue {
public:
    template <class T, class D = std::decay_t<T>,
              class = std::enable_if_t<!std::is_same_v<D, DataValue> && !std::is_same_v<D, const char*> &&
                                       !std::is_same_v<D, char*>>>
    DataValue(T&& value) : value_(std::forward<T>(value)) {}
    DataValue(const char* text) : value_(std::string(text)) {}
    DataValue(std::string_view text) : value_(std::string(text)) {}

    const std::type_info& Type() const { return value_.type(); }
    DataType GetDataType() const { return DataType::Of(value_.type()); }
    std::string TypeName() const { return Orvane::TypeName(value_.type()); }

    template <class T>
    bool Is() const {
        return value_.type() == typeid(T);
    }
    // The value when its type is exactly T, else null.
    template <class T>
    const T* Get() const {
        return std::any_cast<T>(&value_);
    }
    template <class T>
    T* Get() {
        return std::any_cast<T>(&value_);
    }

private:
    std::any value_;
};

// An ordered list of values; an event without data sends an empty list.
using DataList = std::vector<DataValue>;

}  // namespace Orvane
