// text-table-check ENGLISH TRANSLATION...: refuses translated string tables whose texts English
// lacks or whose placeholders differ from English; the build runs it over every table.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/strings/text_table_check.h"

namespace {

// Reads in binary mode, so line endings and encoding bytes reach the check exactly as stored.
// `out` is left as it was when the file cannot be opened.
bool ReadFile(const char* path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

// "resources/strings/skyren/de.txt" is "skyren de"; "resources/strings/de.txt" is "de".
std::string LanguageOf(const std::filesystem::path& path) {
    std::string name = path.stem().string();
    const std::string folder = path.parent_path().filename().string();
    // The plain "strings" folder adds nothing to the name, and a bare "de.txt" has no parent
    // folder, so both give just "de".
    if (folder != "strings" && !folder.empty()) name = folder + " " + name;
    return name;
}

}  // namespace

// Exits with 0 when no table has a problem, 1 when at least one has, and 2 for wrong usage or an
// unreadable file. An unreadable table ends the run at once, even if problems of earlier tables
// were already printed.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: text-table-check ENGLISH.txt TRANSLATION.txt...\n");
        return 2;
    }
    std::string english;
    if (!ReadFile(argv[1], english)) {
        std::fprintf(stderr, "text-table-check: cannot read %s\n", argv[1]);
        return 2;
    }
    // Counts over all tables, so one run lists the problems of each before it fails.
    int failed = 0;
    for (int i = 2; i < argc; ++i) {
        std::string translation;
        if (!ReadFile(argv[i], translation)) {
            std::fprintf(stderr, "text-table-check: cannot read %s\n", argv[i]);
            return 2;
        }
        const std::string language = LanguageOf(argv[i]);
        for (const tandrel::TextTableProblem& problem :
             tandrel::CheckTextTable(english, translation)) {
            ++failed;
            // A problem with id 0 is printed with its file and line only.
            if (problem.id != 0) {
                std::fprintf(stderr, "%s: id %d (%s:%d): %s\n", language.c_str(), problem.id,
                             argv[i], problem.line, problem.what.c_str());
            } else {
                std::fprintf(stderr, "%s: %s:%d: %s\n", language.c_str(), argv[i], problem.line,
                             problem.what.c_str());
            }
        }
    }
    return failed == 0 ? 0 : 1;
}
