// A table of AT-SPI's names for the values of an enum (roles, states), and the look-up in it.
#pragma once

#include <cstddef>

namespace quillory::atspi
{
    template <typename Value>
    struct NamedValue
    {
        Value value;
        const char* name;
    };

    /** The name the table gives the value, or the fallback where it gives none. */
    template <typename Value, std::size_t size>
    constexpr const char* nameIn (const NamedValue<Value> (&table)[size], Value value, const char* fallback)
    {
        for (const auto& entry : table)
            if (entry.value == value)
                return entry.name;

        return fallback;
    }
} // namespace quillory::atspi
