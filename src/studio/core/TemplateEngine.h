#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/Error.h"
#include "studio/core/StringList.h"

namespace mivo::studio {

/// A broken "%XX" escape in a tag parameter.
class EUrlDecode : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// Fills templates: text with tags "<#Name param=value ...>" replaced by what a handler returns for
/// them, everything else copied. Parameter values may be enclosed in double or single quotes (the
/// quotes are removed) and are URL-decoded ("%%" a percent sign, "+" a blank, "%XX" a byte).
class TTemplateEngine {
  public:
    /// Text of one tag from its name and its parameters (entries name=value, in order).
    using TagHandler = std::function<std::string(const std::string& tag, const TStrings& params)>;

    /// A failure while reading a tag's parameters or inside the handler makes the tag's text the
    /// failure message.
    static std::string Produce(std::string_view templateText, const TagHandler& handler);
    /// Raises EUrlDecode "Error decoding URL style (%XX) encoded string at position %d" for an escape
    /// cut short by the end of the text, and "Invalid URL encoded character (%s) at position %d" for
    /// one that is not hexadecimal (positions count from 1, at the "%").
    static std::string UrlDecode(std::string_view text);
};

}  // namespace mivo::studio
