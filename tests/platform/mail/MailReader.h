#pragma once

#include <string>
#include <vector>

namespace testing_support {

// A message as a real mail reader sees it: parsed by Python's email package
// (policy "default"), headers decoded, parts decoded. `ok` is false, with
// the cause in `error`, when the reader could not be run or gave up.
struct ReadMail {
    bool ok = false;
    std::string error;
    std::string from, to, subject, date, messageId, unsent, mimeVersion;
    bool dateParses = false;
    std::vector<std::string> defects;
    std::string bodyType;
    std::string body;
    struct Attachment {
        std::string filename;
        std::string type;
        std::string bytes;
    };
    std::vector<Attachment> attachments;
};

ReadMail readMail(const std::string& bytes);
// Whether the reader can be run here (python3 on the PATH).
bool mailReaderAvailable();

}  // namespace testing_support
