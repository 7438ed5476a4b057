/*
 * Reads one product's entry out of a manifest and writes whole manifests in the same form.
 * FindManifestEntry fills an entry only after the required fields have passed their tests, so
 * callers get a complete entry or none, and CheckManifest then compares its version with the
 * installed one. ComposeManifest must keep to the one-line form that FindManifestEntry reads.
 */
#include "updater/update_manifest.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>

#include "updater/version_compare.h"

namespace tandrel::updater {
namespace {

// Upper-case digits are refused, as the digest of the downloaded file is written in lower case.
bool IsSha256Hex(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

bool IsWebLink(std::string_view link) {
    return link.starts_with("https://") || link.starts_with("http://");
}

std::optional<ManifestEntry> Refuse(std::string* why, const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
}

}  // namespace

std::optional<ManifestEntry> FindManifestEntry(std::string_view manifest, std::string_view product,
                                               std::string* why) {
    std::string_view line = manifest.substr(0, manifest.find('\n'));
    if (line.ends_with('\r')) line.remove_suffix(1);
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = 64;
    Json::Value root;
    std::string errors;
    // JsonCpp throws when nesting goes past stackLimit, so that case needs the catch as well as
    // the parse result.
    try {
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        if (!reader->parse(line.data(), line.data() + line.size(), &root, &errors)) {
            return Refuse(why, "the first line is not JSON");
        }
    } catch (const std::exception&) {
        return Refuse(why, "the first line is not JSON");
    }
    if (!root.isObject()) return Refuse(why, "the manifest is not an object");
    const Json::Value* member = root.find(product.data(), product.data() + product.size());
    if (!member || member->isNull()) return Refuse(why, "no member for the product");
    if (!member->isObject()) return Refuse(why, "the product's member is not an object");

    ManifestEntry entry;
    // On a const value, [] gives a null value for a missing member instead of adding one, and null
    // fails the tests below.
    const Json::Value& version = (*member)["version"];
    const Json::Value& link = (*member)["link"];
    const Json::Value& sha256 = (*member)["sha256"];
    const Json::Value& size = (*member)["size"];
    if (!version.isString() || version.asString().empty()) return Refuse(why, "no version");
    if (!link.isString() || !IsWebLink(link.asString())) return Refuse(why, "no http(s) link");
    if (!sha256.isString() || !IsSha256Hex(sha256.asString())) return Refuse(why, "no sha256");
    // The size later serves as the download limit too, so it must be above zero.
    if (!size.isIntegral() || size.asLargestInt() <= 0) return Refuse(why, "no size");
    entry.version = version.asString();
    entry.link = link.asString();
    entry.sha256 = sha256.asString();
    entry.size = size.asLargestInt();
    // Notes are optional: a missing list runs no loop, and items that are not strings are skipped.
    for (const Json::Value& note : (*member)["release_note"]) {
        if (note.isString()) entry.releaseNotes.push_back(note.asString());
    }
    return entry;
}

bool CheckManifest(const ManifestEntry& entry, std::string_view installed) {
    return IsNewer(entry.version, installed) == 1;
}

std::string ComposeManifest(const std::map<std::string, ManifestEntry>& entries) {
    Json::Value root(Json::objectValue);
    for (const auto& [product, entry] : entries) {
        Json::Value member(Json::objectValue);
        member["version"] = entry.version;
        member["link"] = entry.link;
        member["sha256"] = entry.sha256;
        member["size"] = Json::Value(static_cast<Json::Int64>(entry.size));
        Json::Value notes(Json::arrayValue);
        for (const std::string& note : entry.releaseNotes)
            notes.append(note);
        member["release_note"] = notes;
        root[product] = member;
    }
    Json::StreamWriterBuilder writer;
    // No indentation keeps the object on one line; a line break inside a note is written as an
    // escape, so it does not end the line.
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, root) + "\n";
}

std::string JoinReleaseNotes(const std::vector<std::string>& notes) {
    std::string text;
    for (size_t i = 0; i < notes.size(); ++i) {
        // The separator goes before each note but the first, so an empty list gives empty text.
        if (i > 0) text += "\r\n";
        text += notes[i];
    }
    return text;
}

}  // namespace tandrel::updater
