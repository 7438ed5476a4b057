#include "tools/tandrel-cli/cli_output.h"

#include <json/writer.h>

#include <ostream>

#include "core/strings/string_table.h"
#include "core/text/text_codec.h"
#include "tools/tandrel-cli/terminal_text.h"

namespace tandrel::cli {

void StderrMessageSink::ShowMessage(const OutcomeMessage& message) {
    shown_.push_back(message);
    // Messages carry the NAS's texts (names, its error pages' titles).
    err_ << "tandrel-cli: " << TerminalText(message.text) << "\n";
    if (message.certificate.present()) {
        err_ << "  " << ToUtf8(LoadText(text_id::kCertificateFingerprint)) << " "
             << message.certificate.sha256Fingerprint << "\n"
             << "  pin: " << message.certificate.publicKeyPin << "\n";
    }
}

void WriteJson(std::ostream& out, const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    // Empty indentation puts the document on one line.
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    out << Json::writeString(builder, value) << "\n";
}

}  // namespace tandrel::cli
