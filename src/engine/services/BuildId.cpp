/*
 * Finds the GNU build-id note in the running program's own loaded image and keeps it as lower-case
 * hex. The ELF note segments are walked once, on the first request, and later requests return the
 * same stored string. Outside Linux the string stays empty.
 */
#include "engine/services/BuildId.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#ifdef __linux__
#include <elf.h>
#include <link.h>
#endif

namespace hv {

namespace {

#ifdef __linux__
// The first object dl_iterate_phdr reports is the executable itself.
int readMain(dl_phdr_info* info, std::size_t, void* out) {
    auto& id = *static_cast<std::string*>(out);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        // p_vaddr is relative to where the object was loaded, so dlpi_addr must be added to reach
        // the note in memory.
        const auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
        const unsigned char* end = p + ph.p_memsz;
        auto align4 = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note;
            std::memcpy(&note, p, sizeof note);
            const unsigned char* name = p + sizeof note;
            // The sizes in a note header leave out the padding: a 5-byte name takes 8 bytes, while
            // "GNU" with its closing zero takes exactly 4.
            const unsigned char* desc = name + align4(note.n_namesz);
            if (desc + note.n_descsz > end) break;
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                char hex[3];
                for (std::size_t k = 0; k < note.n_descsz; ++k) {
                    std::snprintf(hex, sizeof hex, "%02x", desc[k]);
                    id += hex;
                }
                return 1;
            }
            p = desc + align4(note.n_descsz);
        }
    }
    // A value other than zero ends dl_iterate_phdr, so the shared libraries' own build-ids are
    // never looked at.
    return 1;  // only the executable counts
}
#endif

}  // namespace

const std::string& BuildId::current() {
    static const std::string id = [] {
        std::string found;
#ifdef __linux__
        dl_iterate_phdr(&readMain, &found);
#endif
        return found;
    }();
    return id;
}

}  // namespace hv
