#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/Value.h"

namespace runtime {

// A persistent local key-value store: one JSON file per store name in the
// data folder. Values are read when the store is first opened in a run and
// written only by flush(), atomically, so a crash never leaves a half-written
// store. A file that does not parse is moved aside and the store starts
// empty; the app never sees an exception from a store.
class LocalStore {
  public:
    // The store of that name, opened on first use and the same object for
    // the rest of the run. Names are limited to letters, digits, '_', '-'
    // and '.', so a name can never reach outside the data folder; any other
    // character is replaced by '_'.
    static std::shared_ptr<LocalStore> getLocal(const std::string& name);
    // Forgets every opened store (tests, after changing the data folder).
    static void closeAll();

    const std::string& name() const { return name_; }
    // The named values, shared: changes are kept by the next flush().
    Object& data() { return *data_; }
    // Bytes the store takes on disk: 0 for a store never written.
    std::int64_t size() const;
    // Writes the store out now. False when it could not be written; the
    // cause goes to the debug console and the stored file stays as it was.
    bool flush();
    // Empties the store and removes its file.
    void clear();

  private:
    explicit LocalStore(std::string name);
    std::string path() const;

    std::string name_;
    ObjectPtr data_;
};

}  // namespace runtime
