/*
 * Turns the bytes of a registry export into a RegFile of keys and values below one root key,
 * without touching the registry. ParseRegFile checks the encoding, builds UTF-16 text and hands it
 * to Parser, which walks it once with a shared position and line number. The header must match;
 * then Line picks a handler by a line's first character, and KeyLine chooses the key that
 * ValueLine fills. Later problems are collected with their line while parsing goes on, and keys
 * outside the root go to a separate skipped list.
 */
#include "core/settings/regimport/reg_file_parser.h"

#include <cstdint>
#include <optional>

#include "core/text/text_codec.h"
#include "platform/registry/key_names.h"

namespace tandrel::regimport {

using platform::RegType;
using platform::RegValue;

namespace {

constexpr std::u16string_view kHeader = u"Windows Registry Editor Version 5.00";
constexpr std::u16string_view kCurrentUser = u"HKEY_CURRENT_USER";

// One comparison for hive names, key paths and the dword: and hex: words, so they share FoldKey's
// rules.
bool SameName(std::u16string_view a, std::u16string_view b) {
    return platform::FoldKey(a) == platform::FoldKey(b);
}

// True when `path` is `root` or lies below it.
bool IsWithin(std::u16string_view path, std::u16string_view root) {
    if (path.size() < root.size() || !SameName(path.substr(0, root.size()), root)) return false;
    // The next character must end the name: with root Software\App, Software\App\List is inside
    // and Software\App2 is not.
    return path.size() == root.size() || path[root.size()] == u'\\';
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Keeps two rules that its methods depend on: pos_ never passes the end of text_, and whatever
// steps over a line break also raises line_, as NextLine and Quoted do. A line handler must leave
// the position at the start of a later line or at the end, or Run would not finish.
class Parser {
  public:
    Parser(std::u16string_view text, std::u16string_view root, RegFile& out)
        : text_(text), root_(root), out_(out) {}

    void Run() {
        if (!Header()) return;
        while (!AtEnd())
            Line();
    }

  private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    char16_t Peek() const { return AtEnd() ? u'\0' : text_[pos_]; }
    bool AtLineEnd() const { return AtEnd() || Peek() == u'\n'; }

    // A carriage return counts as blank, so CRLF and LF files read alike outside quotes. The line
    // feed does not, as it ends the line.
    void SkipBlanks() {
        while (!AtEnd() && (Peek() == u' ' || Peek() == u'\t' || Peek() == u'\r'))
            ++pos_;
    }
    void NextLine() {
        while (!AtEnd() && Peek() != u'\n')
            ++pos_;
        if (!AtEnd()) {
            ++pos_;
            ++line_;
        }
    }
    // The rest of the line must be blank.
    bool FinishLine() {
        SkipBlanks();
        if (!AtLineEnd()) return false;
        NextLine();
        return true;
    }
    // Moves past the word only on a match, so Data can try one form after another from the same
    // place.
    bool Accept(std::u16string_view word) {
        if (text_.size() - pos_ < word.size() || !SameName(text_.substr(pos_, word.size()), word)) {
            return false;
        }
        pos_ += word.size();
        return true;
    }

    // Takes the line as an argument because a value can span lines and its problem may lie before
    // line_. It also moves to the next line, so it must be called while still on the faulty one.
    void Error(int line, std::string text) {
        out_.errors.push_back({line, std::move(text)});
        NextLine();
    }

    bool Header() {
        size_t end = text_.find(u'\n');
        std::u16string_view first = text_.substr(0, end);
        while (!first.empty() && (first.back() == u'\r' || first.back() == u' ')) {
            first.remove_suffix(1);
        }
        if (first != kHeader) {
            out_.errors.push_back({1,
                                   "not a registry export of version 5.00 (the first line must "
                                   "be \"Windows Registry Editor Version 5.00\")"});
            return false;
        }
        NextLine();
        return true;
    }

    void Line() {
        SkipBlanks();
        if (AtLineEnd()) {
            NextLine();
        } else if (Peek() == u';') {
            NextLine();
        } else if (Peek() == u'[') {
            KeyLine();
        } else if (Peek() == u'"' || Peek() == u'@') {
            ValueLine();
        } else {
            Error(line_, "unexpected text; expected a [key], a value or a comment");
        }
    }

    void KeyLine() {
        const int line = line_;
        size_t end = text_.find(u'\n', pos_);
        std::u16string_view rest =
            text_.substr(pos_ + 1, end == text_.npos ? text_.npos : end - pos_ - 1);
        while (!rest.empty() &&
               (rest.back() == u'\r' || rest.back() == u' ' || rest.back() == u'\t')) {
            rest.remove_suffix(1);
        }
        // Cleared before the checks, so values under a rejected key cannot end up in the key
        // before it.
        current_.reset();
        skipping_ = true;  // values of a key that was not taken are not reported one by one
        if (rest.empty() || rest.back() != u']') {
            Error(line, "a key line must end with ']'");
            return;
        }
        rest.remove_suffix(1);
        if (!rest.empty() && rest.front() == u'-') {
            Error(line, "deleting keys ([-...]) is not supported by the import");
            return;
        }
        // HKEY_CURRENT_USER\Software\App splits into the hive and Software\App, without the
        // backslash between them. A hive alone leaves an empty path.
        std::u16string_view hive = rest.substr(0, rest.find(u'\\'));
        std::u16string_view path =
            hive.size() < rest.size() ? rest.substr(hive.size() + 1) : std::u16string_view{};
        if (!SameName(hive, kCurrentUser) || !IsWithin(path, root_)) {
            out_.skipped.push_back(
                {line, "key " + ToUtf8(rest) + " is not part of this program's settings"});
            NextLine();
            return;
        }
        std::vector<std::u16string_view> names;
        if (!platform::SplitKeyPath(path, names)) {
            Error(line, "key " + ToUtf8(rest) + " has an empty or over-long name");
            return;
        }
        out_.keys.push_back({line, std::u16string(path), {}});
        // An index stays valid when the key list grows, which a pointer to the element would not.
        current_ = out_.keys.size() - 1;
        skipping_ = false;
        NextLine();
    }

    void ValueLine() {
        const int line = line_;
        problemLine_ = line;
        RegFileValue value;
        value.line = line;
        std::string problem;
        if (Peek() == u'@') {
            ++pos_;
        } else if (!Quoted(value.name, problem)) {
            return Error(problemLine_, problem);
        }
        SkipBlanks();
        if (Peek() != u'=') return Error(line_, "expected '=' after the value name");
        ++pos_;
        SkipBlanks();
        problemLine_ = line_;
        if (!Data(value.value, problem)) return Error(problemLine_, problem);
        if (!FinishLine()) return Error(line_, "unexpected text after the value");
        // The value has been parsed in full even under a skipped key, so its syntax errors are
        // still reported and its continuation lines are passed. The errors below are added
        // directly because FinishLine has already moved on: Error would swallow the next line.
        if (current_) {
            if (!platform::IsValidValueName(value.name)) {
                out_.errors.push_back({line, "the value name is too long"});
                return;
            }
            out_.keys[*current_].values.push_back(std::move(value));
        } else if (!skipping_) {
            out_.errors.push_back({line, "a value before any [key]"});
        }
    }

    // A quoted string; the position is on the opening quote.
    // Problems inside it are reported on the line where it starts.
    bool Quoted(std::u16string& out, std::string& problem) {
        problemLine_ = line_;
        ++pos_;
        while (!AtEnd()) {
            char16_t c = text_[pos_++];
            if (c == u'"') return true;
            if (c == u'\\') {
                // At the end of the text Peek gives a zero unit, which fails here too, so the read
                // below stays in bounds.
                if (Peek() != u'\\' && Peek() != u'"') {
                    problem = "unknown escape in a string (only \\\\ and \\\" are written)";
                    return false;
                }
                c = text_[pos_++];
            } else if (c == u'\n') {
                ++line_;  // a line break inside the quotes is part of the text
            }
            out.push_back(c);
        }
        // The search for the quote has used up the rest of the text, so the parse ends here;
        // problemLine_ still names the line of the opening quote.
        problem = "a string without its closing quote";
        return false;
    }

    bool Data(RegValue& value, std::string& problem) {
        if (Peek() == u'"') {
            std::u16string text;
            if (!Quoted(text, problem)) return false;
            value = {RegType::kSz, platform::TextBytes(text)};
            return true;
        }
        if (Peek() == u'-') {
            problem = "deleting values (=-) is not supported by the import";
            return false;
        }
        if (Accept(u"dword:")) return Dword(value, problem);
        if (Accept(u"hex(")) {
            std::uint32_t type = 0;
            int digits = 0;
            // Eight digits at most fit 32 bits; a ninth is left for the closing-bracket test,
            // which rejects it. hex(b): gives type 11.
            for (int d; (d = HexDigit(Peek())) >= 0 && digits < 8; ++digits, ++pos_) {
                type = type * 16 + static_cast<std::uint32_t>(d);
            }
            if (digits == 0 || !Accept(u"):")) {
                problem = "expected hex(<type>): with a hexadecimal type";
                return false;
            }
            value.type = static_cast<RegType>(type);
        } else if (Accept(u"hex:")) {
            value.type = RegType::kBinary;
        } else {
            problem = "unknown value form; expected \"text\", dword:, hex: or hex(<type>):";
            return false;
        }
        return HexBytes(value.data, problem) && FitType(value, problem);
    }

    bool Dword(RegValue& value, std::string& problem) {
        std::uint32_t number = 0;
        int digits = 0;
        for (int d; (d = HexDigit(Peek())) >= 0; ++pos_) {
            // Stops before a ninth digit is added, so the number cannot overflow. dword:1f gives 1
            // * 16 + 15 = 31.
            if (++digits > 8) break;
            number = number * 16 + static_cast<std::uint32_t>(d);
        }
        if (digits == 0 || digits > 8) {
            problem = "dword: needs 1 to 8 hexadecimal digits";
            return false;
        }
        value = {RegType::kDword, platform::DwordBytes(number)};
        return true;
    }

    // Bytes "xx,xx,..." with "\" at a line's end continuing on the next line.
    bool HexBytes(std::vector<std::uint8_t>& bytes, std::string& problem) {
        SkipBlanks();
        // Nothing after the colon is an empty value, not an error.
        if (AtLineEnd()) return true;
        while (true) {
            int hi = HexDigit(Peek());
            int lo = hi >= 0 && pos_ + 1 < text_.size() ? HexDigit(text_[pos_ + 1]) : -1;
            if (hi < 0 || lo < 0) {
                problemLine_ = line_;
                problem = "expected two hexadecimal digits per byte";
                return false;
            }
            pos_ += 2;
            bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
            SkipBlanks();
            if (AtLineEnd()) return true;
            if (Peek() != u',') {
                problemLine_ = line_;
                problem = "expected ',' between bytes";
                return false;
            }
            ++pos_;
            SkipBlanks();
            if (Peek() == u'\\') {
                ++pos_;
                if (!FinishLine()) {
                    problemLine_ = line_;
                    problem = "unexpected text after '\\'";
                    return false;
                }
                SkipBlanks();
            }
        }
    }

    // A break leads to the error below the switch, while a type without a size rule passes as it
    // is.
    static bool FitType(RegValue& value, std::string& problem) {
        switch (value.type) {
            case RegType::kSz:
            case RegType::kExpandSz:
                // The bytes 41,00,00,00 pass the even-length test and shrink to 41,00. At most one
                // terminator is removed, and kMultiSz keeps its zeros.
                if (value.data.size() % 2 != 0) break;
                // Held without the terminator the export carries.
                if (value.data.size() >= 2 && value.data[value.data.size() - 1] == 0 &&
                    value.data[value.data.size() - 2] == 0) {
                    value.data.resize(value.data.size() - 2);
                }
                return true;
            case RegType::kMultiSz:
                if (value.data.size() % 2 != 0) break;
                return true;
            case RegType::kDword:
            case RegType::kDwordBigEndian:
                if (value.data.size() != 4) break;
                return true;
            case RegType::kQword:
                if (value.data.size() != 8) break;
                return true;
            default:
                return true;
        }
        problem = "the number of bytes does not fit the value's type";
        return false;
    }

    // A view like root_, while out_ is a reference: the text and the RegFile must outlive the
    // parser, as they do in ParseRegFile.
    std::u16string_view text_;
    std::u16string_view root_;
    RegFile& out_;
    size_t pos_ = 0;
    int line_ = 1;
    std::optional<size_t> current_;  // index into out_.keys of the key being read
    // Together with current_ this gives three states: a key being filled, a key being passed over,
    // and no key line seen yet, where a value is an error.
    bool skipping_ = false;
    int problemLine_ = 0;  // where the problem of the value being read was found
};

}  // namespace

RegFile ParseRegFile(std::string_view bytes, std::u16string_view rootKey) {
    RegFile file;
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE) {
        file.errors.push_back({1, "not UTF-16LE with a byte-order mark, as registry exports are"});
        return file;
    }
    if (bytes.size() % 2 != 0) {
        file.errors.push_back({0, "the file ends in the middle of a UTF-16 code unit"});
        return file;
    }
    std::u16string text;
    text.reserve(bytes.size() / 2 - 1);
    for (size_t i = 2; i < bytes.size(); i += 2) {
        // Low byte first: 3D 04 becomes 0x043D. The casts to unsigned char keep bytes from 0x80 up
        // from turning negative and filling the high bits.
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    Parser(text, rootKey, file).Run();
    return file;
}

}  // namespace tandrel::regimport
