/*
 * Parses a mail by running Python as a child process: the message goes in on standard input, and
 * one JSON object comes back on standard output and is copied into a ReadMail. The script and the
 * C++ code share the JSON keys, so a key renamed on one side only reads as empty on the other. The
 * calling thread is blocked until the child is done.
 */
#include "MailReader.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace testing_support {

namespace {

// Attachments travel as base64 because JSON holds only text. json.dumps escapes what is not ASCII,
// so the output does not depend on the machine's locale. Defects are gathered from each part, not
// only from the outermost one.
const char* SCRIPT = R"(
import sys, json, base64, email
from email import policy
from email.utils import parsedate_to_datetime
msg = email.message_from_bytes(sys.stdin.buffer.read(), policy=policy.default)
def h(name):
    v = msg[name]
    return None if v is None else str(v)
out = {k: h(k) for k in ['From', 'To', 'Subject', 'Date', 'Message-ID', 'X-Unsent', 'MIME-Version']}
try:
    out['dateParses'] = parsedate_to_datetime(h('Date') or '') is not None
except Exception:
    out['dateParses'] = False
out['defects'] = [type(d).__name__ for part in msg.walk() for d in part.defects]
body = msg.get_body(preferencelist=('plain', 'html'))
out['bodyType'] = body.get_content_type() if body else ''
out['body'] = body.get_content() if body else ''
out['attachments'] = [{'filename': a.get_filename() or '', 'type': a.get_content_type(),
                       'data': base64.b64encode(a.get_content()).decode()}
                      for a in msg.iter_attachments()]
print(json.dumps(out))
)";

// A missing key and a JSON null both give an empty string, so an absent header looks the same as
// an empty one.
std::string text(const QJsonObject& o, const char* key) {
    return o.value(key).toString().toStdString();
}

}  // namespace

// Looks up the same program name that readMail starts; the tests ask here first and skip.
bool mailReaderAvailable() {
    return !QStandardPaths::findExecutable("python3").isEmpty();
}

ReadMail readMail(const std::string& bytes) {
    ReadMail mail;
    QProcess python;
    python.start("python3", {"-c", SCRIPT});
    if (!python.waitForStarted(10000)) {
        mail.error = "python3 does not start";
        return mail;
    }
    python.write(QByteArray::fromStdString(bytes));
    // The script reads until end of input, so without this it would wait until the 30 seconds
    // below had run out.
    python.closeWriteChannel();
    // An exception in the script ends Python with a non-zero code and leaves its traceback on
    // standard error.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        // Matters after a time-out, when the child still runs.
        python.kill();
        mail.error = "the reader failed: " + python.readAllStandardError().toStdString();
        return mail;
    }
    const QJsonObject o = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    mail.ok = true;
    mail.from = text(o, "From");
    mail.to = text(o, "To");
    mail.subject = text(o, "Subject");
    mail.date = text(o, "Date");
    mail.messageId = text(o, "Message-ID");
    mail.unsent = text(o, "X-Unsent");
    mail.mimeVersion = text(o, "MIME-Version");
    mail.dateParses = o.value("dateParses").toBool();
    for (const auto& d : o.value("defects").toArray())
        mail.defects.push_back(d.toString().toStdString());
    mail.bodyType = text(o, "bodyType");
    mail.body = text(o, "body");
    // Decoded back to raw bytes; the string keeps its length, so zero bytes inside an attachment
    // survive.
    for (const auto& a : o.value("attachments").toArray()) {
        const QJsonObject item = a.toObject();
        mail.attachments.push_back(
            {text(item, "filename"), text(item, "type"),
             QByteArray::fromBase64(item.value("data").toString().toLatin1()).toStdString()});
    }
    return mail;
}

}  // namespace testing_support
