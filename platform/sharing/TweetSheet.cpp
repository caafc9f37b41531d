/*
 * Builds the compose dialog and keeps its counter and buttons in step with the text, the presence
 * of a picture and the state of the post. Text changes, setBusy and setFailed all end in
 * refreshState, which recounts the text and decides which buttons work. Clicks leave through
 * onPost and onCancel, so the dialog neither sends nor closes anything itself. The count is a
 * static function and needs no open dialog.
 */
#include "sharing/TweetSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace device {

namespace {

constexpr int THUMBNAIL_SIDE = 160;
// What is wrong shows in red: a count over the limit, a failure's reason.
constexpr const char* WRONG = "color: #c0392b;";

}  // namespace

namespace {

// What one character counts for: one for the Latin, Greek, Cyrillic and
// similar scripts and the common punctuation, two for everything else (CJK,
// emoji), as the service weighs them.
int weightOf(char32_t c) {
    const bool light = c <= 0x10FF || (c >= 0x2000 && c <= 0x200D) ||
                       (c >= 0x2010 && c <= 0x201F) || (c >= 0x2032 && c <= 0x2037);
    return light ? 1 : 2;
}

// Goes by code points, not UTF-16 units: an emoji stored as a surrogate pair weighs 2 once, where
// its two halves taken singly would add up to 4.
qsizetype weightOf(const QString& text) {
    qsizetype weight = 0;
    for (const char32_t c : text.toUcs4()) weight += weightOf(c);
    return weight;
}

}  // namespace

int TweetSheet::charactersLeft(const QString& text) {
    static const QRegularExpression link(QStringLiteral("https?://\\S+"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The service counts the text in its composed form.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    qsizetype used = 0;
    qsizetype from = 0;
    for (auto match = link.globalMatch(composed); match.hasNext();) {
        const auto found = match.next();
        used += weightOf(composed.mid(from, found.capturedStart() - from)) + LINK_LENGTH;
        from = found.capturedEnd();
    }
    used += weightOf(composed.mid(from));
    // The cap keeps the cast to int in range for a huge text; the result is then still far below
    // zero.
    return LIMIT - static_cast<int>(std::min<qsizetype>(used, 1 << 20));
}

TweetSheet::TweetSheet(const QString& text, const QImage& picture, QWidget* parent)
    : QDialog(parent), hasPicture_(!picture.isNull()) {
    setWindowTitle(tr("Post on Twitter"));
    setObjectName("tweetSheet");

    editor_ = new QPlainTextEdit(text, this);
    editor_->setObjectName("text");
    editor_->setTabChangesFocus(true);
    counter_ = new QLabel(this);
    counter_->setObjectName("charactersLeft");
    counter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    thumbnail_ = new QLabel(this);
    thumbnail_->setObjectName("thumbnail");
    if (hasPicture_) {
        thumbnail_->setPixmap(QPixmap::fromImage(picture.scaled(
            THUMBNAIL_SIDE, THUMBNAIL_SIDE, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } else {
        thumbnail_->hide();
    }
    status_ = new QLabel(this);
    status_->setObjectName("status");
    status_->setWordWrap(true);
    status_->hide();
    post_ = new QPushButton(tr("Post"), this);
    post_->setObjectName("post");
    post_->setDefault(true);
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName("cancel");

    auto* compose = new QHBoxLayout;
    compose->addWidget(editor_, 1);
    compose->addWidget(thumbnail_, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(counter_, 1);
    buttons->addWidget(cancel_);
    buttons->addWidget(post_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(compose);
    layout->addWidget(status_);
    layout->addLayout(buttons);
    resize(480, 240);

    connect(editor_, &QPlainTextEdit::textChanged, this, [this] { refreshState(); });
    connect(post_, &QPushButton::clicked, this, [this] {
        // A copy: the owner may drop its handlers while one runs.
        const auto post = onPost;
        if (!busy_ && post_->isEnabled() && post) post();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    // The editor got its text before textChanged was connected, so the first count and button
    // states depend on this call.
    refreshState();
}

QString TweetSheet::text() const {
    return editor_->toPlainText();
}

void TweetSheet::setBusy(const QString& status, bool cancellable) {
    busy_ = true;
    cancellable_ = cancellable;
    status_->setText(status);
    // Takes away the red that an earlier failure may have left.
    status_->setStyleSheet(QString());
    status_->show();
    editor_->setReadOnly(true);
    refreshState();
}

void TweetSheet::setFailed(const QString& reason) {
    busy_ = false;
    cancellable_ = true;
    status_->setText(reason);
    status_->setStyleSheet(WRONG);
    status_->show();
    editor_->setReadOnly(false);
    refreshState();
}

void TweetSheet::reject() {
    // Cancel, Escape and the close button all meet here, so this one test holds the sheet open
    // while the post can't be stopped.
    if (busy_ && !cancellable_) return;
    // Run from a copy, since the handler may clear onCancel while it is still running.
    // QDialog::reject is not called, so the sheet stays up.
    const auto cancel = onCancel;
    if (cancel) cancel();
}

void TweetSheet::refreshState() {
    const int left = charactersLeft(text());
    counter_->setText(QString::number(left));
    // Over the limit the count turns red, as the service would refuse the post.
    counter_->setStyleSheet(left < 0 ? WRONG : "");
    // Text of white space alone can be posted only along with a picture.
    const bool somethingToPost = hasPicture_ || !text().trimmed().isEmpty();
    // A count of exactly 0 left may still be posted.
    post_->setEnabled(!busy_ && left >= 0 && somethingToPost);
    cancel_->setEnabled(!busy_ || cancellable_);
}

}  // namespace device
