#include "common/Locale.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>

namespace mivo {

LocaleSeparators ReadLocaleSeparators() {
    LocaleSeparators s;
    // The decimal separator of the environment's LC_NUMERIC, looked up without touching the
    // process-wide locale (which would change how every number is parsed and printed).
    const char* name = std::getenv("LC_ALL");
    if (!name || !*name)
        name = std::getenv("LC_NUMERIC");
    if (!name || !*name)
        name = std::getenv("LANG");
    if (name && *name) {
        locale_t loc = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(0));
        if (loc) {
            const char* point = nl_langinfo_l(RADIXCHAR, loc);
            if (point && point[0])
                s.Decimal = point[0];
            freelocale(loc);
        }
    }
    if (const char* d = std::getenv("MIVO_DECIMAL_SEPARATOR"); d && d[0])
        s.Decimal = d[0];
    s.List = s.Decimal == ',' ? ';' : ',';
    if (const char* l = std::getenv("MIVO_LIST_SEPARATOR"); l && l[0])
        s.List = l[0];
    return s;
}

const LocaleSeparators& GetLocaleSeparators() {
    static const LocaleSeparators separators = ReadLocaleSeparators();
    return separators;
}

FormatSettings LocaleFormatSettings() {
    FormatSettings settings;
    settings.DecimalSeparator = GetLocaleSeparators().Decimal;
    settings.ThousandSeparator = 0;
    return settings;
}

}  // namespace mivo
