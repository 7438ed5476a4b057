/*
 * Moves the application's settings between the registry root key and an AppSettings object.
 * LoadAppSettings starts from the defaults and overwrites what it can read, and SaveAppSettings
 * writes the window and association values in one transaction. The Set functions each change one
 * setting in memory and in the store. They differ in order: most update memory first, so a failed
 * write leaves the new value in use for this run, while SetLanguageSetting changes memory only
 * after the write succeeded.
 */
#include "core/settings/app_settings.h"

#include <cstdint>

#include "core/settings/registry_layout.h"

namespace tandrel {

using platform::RegistryStore;
using platform::RegStatus;
namespace layout = reg_layout;

namespace {

bool ReadDword(const RegistryStore& store, std::u16string_view name, std::uint32_t& value) {
    return store.GetDword(layout::kRootKey, name, value) == RegStatus::kOk;
}

// Reads into a local string first, so a missing or overlong value leaves the caller's text as it
// was.
bool ReadText(const RegistryStore& store, std::u16string_view name, std::u16string& text) {
    std::u16string read;
    if (store.GetString(layout::kRootKey, name, read) != RegStatus::kOk) return false;
    if (read.size() > layout::kMaxTextUnits) return false;
    text = std::move(read);
    return true;
}

}  // namespace

AppSettings LoadAppSettings(const RegistryStore* store) {
    AppSettings settings;
    if (store == nullptr || store->OpenKey(layout::kRootKey) != RegStatus::kOk) return settings;

    // Each value counts only while all before it were read; the first failure ends the list.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t maximized = 0;
    std::uint32_t association = 0;
    std::u16string doubleClick;
    // The nesting is what makes the order count. With a width of 800 stored but no height, the
    // size stays at (-1, -1) and the maximized flag, the association flag and the NAS keep their
    // defaults as well, even if they are stored.
    if (ReadDword(*store, layout::kAppSizeX, width) &&
        ReadDword(*store, layout::kAppSizeY, height)) {
        // The size is stored unsigned: -1 is written as 0xFFFFFFFF and this cast turns it back
        // into -1.
        settings.windowWidth = static_cast<std::int32_t>(width);
        settings.windowHeight = static_cast<std::int32_t>(height);
        if (ReadDword(*store, layout::kAppMax, maximized)) {
            settings.maximized = maximized != 0;
            if (ReadDword(*store, layout::kEnableAssociation, association)) {
                settings.associationEnabled = association != 0;
                if (ReadText(*store, layout::kDoubleClickNas, doubleClick)) {
                    settings.doubleClickNas = std::move(doubleClick);
                }
            }
        }
    }

    std::u16string language;
    if (ReadText(*store, layout::kLanguage, language)) settings.language = std::move(language);
    std::u16string domain;
    // An empty stored domain is skipped, so cloudNameDomain keeps the default the constructor gave
    // it. An empty language is accepted, since empty already means the default there.
    if (ReadText(*store, layout::kCloudNameDomain, domain) && !domain.empty()) {
        settings.cloudNameDomain = std::move(domain);
    }
    std::uint32_t keepInTray = 0;
    if (ReadDword(*store, layout::kKeepInTray, keepInTray)) settings.keepInTray = keepInTray != 0;
    return settings;
}

RegStatus SaveAppSettings(RegistryStore& store, const AppSettings& settings) {
    if (settings.doubleClickNas.size() > layout::kMaxTextUnits) return RegStatus::kInvalidArgument;
    return store.Transact([&] {
        RegStatus status = store.CreateKey(layout::kRootKey);
        if (status != RegStatus::kOk) return status;
        // Carries `status` along: after the first failed write the remaining calls do nothing, and
        // the check after the last one returns that first error.
        auto dword = [&](std::u16string_view name, std::uint32_t value) {
            if (status == RegStatus::kOk) status = store.SetDword(layout::kRootKey, name, value);
        };
        if (!settings.minimized) {
            dword(layout::kAppSizeX, static_cast<std::uint32_t>(settings.windowWidth));
            dword(layout::kAppSizeY, static_cast<std::uint32_t>(settings.windowHeight));
        }
        dword(layout::kAppMax, settings.maximized ? 1 : 0);
        dword(layout::kEnableAssociation, settings.associationEnabled ? 1 : 0);
        if (status != RegStatus::kOk) return status;
        return store.SetString(layout::kRootKey, layout::kDoubleClickNas, settings.doubleClickNas);
    });
}

RegStatus SetDoubleClickNas(RegistryStore* store, AppSettings& settings, std::u16string_view host) {
    if (host.size() > layout::kMaxTextUnits) return RegStatus::kInvalidArgument;
    settings.doubleClickNas = std::u16string(host);
    if (store == nullptr) return RegStatus::kOk;
    return store->Transact([&] {
        RegStatus status = store->CreateKey(layout::kRootKey);
        if (status != RegStatus::kOk) return status;
        return store->SetString(layout::kRootKey, layout::kDoubleClickNas, host);
    });
}

RegStatus SetCloudNameDomain(RegistryStore* store, AppSettings& settings,
                             std::u16string_view domain) {
    if (domain.size() > layout::kMaxTextUnits) return RegStatus::kInvalidArgument;
    // Memory holds the default domain itself when `domain` is empty, while the store below holds
    // no value; LoadAppSettings turns that absence into the same default.
    settings.cloudNameDomain =
        domain.empty() ? std::u16string(kDefaultCloudNameDomain) : std::u16string(domain);
    if (store == nullptr) return RegStatus::kOk;
    return store->Transact([&] {
        RegStatus status = store->CreateKey(layout::kRootKey);
        if (status != RegStatus::kOk) return status;
        if (domain.empty()) {
            status = store->DeleteValue(layout::kRootKey, layout::kCloudNameDomain);
            // Nothing to delete means the default was already in force, which counts as success.
            return status == RegStatus::kNotFound ? RegStatus::kOk : status;
        }
        return store->SetString(layout::kRootKey, layout::kCloudNameDomain, domain);
    });
}

RegStatus SetKeepInTray(RegistryStore* store, AppSettings& settings, bool keep) {
    // There is no length to check here, so with a null store this call cannot fail.
    settings.keepInTray = keep;
    if (store == nullptr) return RegStatus::kOk;
    return store->Transact([&] {
        RegStatus status = store->CreateKey(layout::kRootKey);
        if (status != RegStatus::kOk) return status;
        return store->SetDword(layout::kRootKey, layout::kKeepInTray, keep ? 1 : 0);
    });
}

RegStatus SetLanguageSetting(RegistryStore* store, AppSettings& settings,
                             std::u16string_view code) {
    // Unlike the other setters, a null store is an error here: the language takes effect at the
    // next start, so a choice kept only in memory would be lost.
    if (store == nullptr) return RegStatus::kInvalidArgument;
    const RegStatus status = store->Transact([&] {
        RegStatus created = store->CreateKey(layout::kRootKey);
        if (created != RegStatus::kOk) return created;
        return store->SetString(layout::kRootKey, layout::kLanguage, code);
    });
    if (status == RegStatus::kOk) settings.language = std::u16string(code);
    return status;
}

RegStatus EnsureRootKey(RegistryStore& store) {
    // An existing key is success too, so this can run at each start without touching stored
    // values.
    return store.CreateKey(layout::kRootKey);
}

}  // namespace tandrel
