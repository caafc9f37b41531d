// The mail account's store file as the next run finds it, whatever it holds:
// read into an account, which is then complete only with a host, a port
// from 1 to 65535 and a valid sender.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "mail/MailAccount.h"
#include "runtime/Console.h"
#include "runtime/DataFolder.h"
#include "runtime/LocalStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        auto dir = std::filesystem::temp_directory_path() /
                   ("quorvel-fuzz-mail-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        runtime::DataFolder::set(dir);
        // A broken file is said on the console at every run: too slow to keep.
        runtime::Console::setSink([](const std::string&) {});
        return dir;
    }();
    std::ofstream(folder / (std::string(device::MailAccount::STORE_NAME) + ".json"),
                  std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    runtime::LocalStore::closeAll();
    const device::MailAccount account = device::MailAccount::load();
    if (account.port < 0 || account.port > 65535) __builtin_trap();
    if (account.isComplete()) {
        // Read by no one: the writes keep the reads above from being dropped.
        [[maybe_unused]] static volatile std::size_t sink;
        sink = account.url().size() + account.secretKey().size();
    }
    return 0;
}
