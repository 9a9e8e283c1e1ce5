#include "studio/core/BoundLabels.h"

#include "common/Format.h"

namespace mivo::studio {

namespace {

// Replaces the zeros that end the fraction of a number text by blanks, keeping its length.
std::string BlankTrailingZeros(std::string text) {
    if (text.find('E') != std::string::npos)
        return text;
    const auto separator = text.find(DefaultFormatSettings().DecimalSeparator);
    if (separator == std::string::npos)
        return text;
    for (std::size_t i = text.size(); i > separator + 1 && text[i - 1] == '0'; --i)
        text[i - 1] = ' ';
    return text;
}

}  // namespace

std::vector<std::string> BoundLabels(const std::vector<double>& bounds, const TLabelHook& hook) {
    auto text = [&](int decimals, const std::string& format, double value) {
        return hook ? hook(decimals, format, value) : Format(format, {decimals, value});
    };
    // Bounds of one legend read alike and no class looks like it overlaps the next
    // ("2E+002 - 3E+002" beside "2.6E+002 - 3.3E+002" did).
    auto separates = [&](int decimals, const std::string& format) {
        for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
            if (text(decimals, format, bounds[i]) == text(decimals, format, bounds[i + 1]))
                return false;
        }
        return true;
    };
    int decimals = 0;
    std::string format = "%.*n";
    while (decimals <= 5 && !separates(decimals, format))
        ++decimals;
    if (decimals > 5) {
        // Bounds that no fixed notation separates: scientific notation with 3 decimals, or more
        // when even those read alike.
        format = "%.*e";
        decimals = 3;
        while (decimals < 15 && !separates(decimals, format))
            ++decimals;
    }
    std::vector<std::string> labels;
    for (double bound : bounds)
        labels.push_back(BlankTrailingZeros(text(decimals, format, bound)));
    return labels;
}

}  // namespace mivo::studio
