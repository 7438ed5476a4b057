/*
 * Both lookups use the process's current text language and differ only in the catalogue they
 * search.
 */
#include "core/strings/string_table.h"

#include "core/strings/languages.h"
#include "core/strings/text_tables.h"

namespace tandrel {

std::u16string LoadText(int id) {
    return LookUpText(TextCatalog::kTandrel, TextLanguage(), id);
}

std::u16string LoadUpdaterText(int id) {
    return LookUpText(TextCatalog::kUpdater, TextLanguage(), id);
}

}  // namespace tandrel
