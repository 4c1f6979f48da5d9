/*
 * Gives a test a known locale environment for the length of a scope. The constructor saves and
 * clears the listed variables before it sets the case's own, and the destructor puts the saved
 * state back. A variable outside the list would be set but not restored.
 */
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace atspitest
{
    const char* const localeVariables[] = { "LC_ALL", "LC_MESSAGES", "LC_COLLATE", "LC_CTYPE", "LC_MONETARY", "LC_NUMERIC", "LC_TIME", "LANG" };

    /** Sets the locale variables a case names and unsets the others; puts them all back after. */
    class LocaleVariables
    {
    public:
        explicit LocaleVariables (const std::map<std::string, std::string>& values)
        {
            for (const auto* name : localeVariables)
            {
                // The value is copied before unsetenv, which may invalidate the pointer. No value
                // means the variable was unset, which is kept apart from one set to an empty
                // string.
                const auto* old = std::getenv (name);
                saved[name] = old != nullptr ? std::optional<std::string> (old) : std::nullopt;
                unsetenv (name);
            }

            for (const auto& [name, value] : values)
                setenv (name.c_str(), value.c_str(), 1);
        }

        ~LocaleVariables()
        {
            for (const auto& [name, value] : saved)
            {
                if (value)
                    setenv (name.c_str(), value->c_str(), 1);
                else
                    unsetenv (name.c_str());
            }
        }

        LocaleVariables (const LocaleVariables&) = delete;
        LocaleVariables& operator= (const LocaleVariables&) = delete;

    private:
        std::map<std::string, std::optional<std::string>> saved;
    };
} // namespace atspitest
