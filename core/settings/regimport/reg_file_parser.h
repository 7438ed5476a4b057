#pragma once
// Reads a Windows registry export (.reg: "Windows Registry Editor Version 5.00", UTF-16LE with
// a byte-order mark) into keys and typed values, without touching any store.

#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry_types.h"

namespace tandrel::regimport {

struct RegFileMessage {
    int line = 0;  // 1-based; 0 for the file as a whole
    std::string text;
};

struct RegFileValue {
    int line = 0;
    std::u16string name;  // empty: the key's default value ("@")
    platform::RegValue value;
};

struct RegFileKey {
    int line = 0;
    std::u16string path;  // below HKEY_CURRENT_USER, e.g. "Software\VELMORA\Tandrel\0"
    std::vector<RegFileValue> values;
};

struct RegFile {
    std::vector<RegFileKey> keys;
    std::vector<RegFileMessage> errors;   // what could not be read
    std::vector<RegFileMessage> skipped;  // keys outside HKEY_CURRENT_USER\<root>, left out
};

// Parses the file's bytes. Only keys at or below HKEY_CURRENT_USER\`rootKey` are taken.
// Strings keep every code unit as written (lone surrogates and line breaks inside the quotes
// included) with the two escapes of the format, \\ and \", undone. hex(1) and hex(2) data lose
// their terminating zero unit, as REG_SZ values are held without one.
RegFile ParseRegFile(std::string_view bytes, std::u16string_view rootKey);

}  // namespace tandrel::regimport
