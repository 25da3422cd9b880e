#pragma once
// The bridge to the phone's own services, as game code uses it: the share intent ("text/plain"
// with a subject and a text). A phone backend installs its own bridge; the desktop form keeps
// the last share, logs "share: TEXT" and hands the text to the clipboard when a windowed backend
// has given one (it stays free of SDL so headless runs need none).

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace hv {

class PhoneBridge {
public:
    struct Share {
        std::string subject;
        std::string text;
    };

    virtual ~PhoneBridge() = default;

    // Starts sharing. Returns a short notice for the screen when the share was done locally
    // (the desktop copies the text), or an empty text when the phone shows its own dialog.
    virtual std::string shareText(const std::string& subject, const std::string& text);

    const std::optional<Share>& lastShare() const { return lastShare_; }

    // Set by the windowed backend: puts a text on the system clipboard.
    void setClipboard(std::function<void(const std::string&)> clipboard) { clipboard_ = std::move(clipboard); }

    // The bridge in use; the desktop form until another is installed.
    static PhoneBridge& current();
    // Installs a bridge (a phone backend, a test double); null puts a fresh desktop form back.
    static void install(std::unique_ptr<PhoneBridge> bridge);

private:
    std::optional<Share> lastShare_;
    std::function<void(const std::string&)> clipboard_;
};

}  // namespace hv
