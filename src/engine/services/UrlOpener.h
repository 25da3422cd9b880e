#pragma once
// Opens web addresses in the browser. Only http and https addresses are opened, never through a
// shell. Headless runs record what would have been opened.

#include <string>
#include <vector>

namespace hv {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Returns false (and opens nothing) for anything but an http or https address.
    bool open(const std::string& url);
    const std::vector<std::string>& opened() const { return opened_; }
    static bool isWebAddress(const std::string& url);

protected:
    virtual bool launch(const std::string& url) = 0;

private:
    std::vector<std::string> opened_;
};

// Records the address only.
class RecordingUrlOpener : public UrlOpener {
protected:
    bool launch(const std::string&) override { return true; }
};

// Hands the address to the desktop's opener (xdg-open) as one argument.
class DesktopUrlOpener : public UrlOpener {
protected:
    bool launch(const std::string& url) override;
};

}  // namespace hv
