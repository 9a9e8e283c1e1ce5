#pragma once

#include "common/Format.h"

namespace mivo {

/// The separators of the user's locale, used by the output file and the explorer's exports.
struct LocaleSeparators {
    char Decimal = '.';
    char List = ',';
};

/// Decimal separator of LC_NUMERIC of the environment; list separator ";" when the decimal separator
/// is ",", else ","; MIVO_DECIMAL_SEPARATOR and MIVO_LIST_SEPARATOR override either.
/// Read once per process (the first call) so that a run uses one set of separators throughout.
const LocaleSeparators& GetLocaleSeparators();
/// Reads the environment anew; the returned value is not cached (for tests and settings screens).
LocaleSeparators ReadLocaleSeparators();
/// Settings with the locale's decimal separator and no thousands separator.
FormatSettings LocaleFormatSettings();

}  // namespace mivo
