#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace device {

// The compose sheet of a post: the text, editable, the characters left
// against the service's limit, the picture as a thumbnail (none for a post
// of text only), Post and Cancel, and a line that tells what is going on
// while the post is sent, or why it failed. It only shows and asks: whoever
// opens it decides what Post and Cancel do and closes it.
class TweetSheet : public QDialog {
  public:
    // The service's limit, and what every address counts for in it (the
    // service shortens every link to one of this length).
    static constexpr int LIMIT = 280;
    static constexpr int LINK_LENGTH = 23;

    // The characters left of LIMIT for `text`: each character counts one or,
    // outside the scripts the service counts as narrow (CJK, emoji), two;
    // each http or https address counts LINK_LENGTH. Negative when over.
    static int charactersLeft(const QString& text);

    // `picture` null: no thumbnail.
    TweetSheet(const QString& text, const QImage& picture, QWidget* parent = nullptr);

    QString text() const;
    bool hasPicture() const { return hasPicture_; }

    // While busy, editing and Post are off and `status` shows; Cancel (and
    // closing the window) stays on only when `cancellable`.
    void setBusy(const QString& status, bool cancellable);
    // The post failed: `reason` shows in place of the status, and the text,
    // as the user left it, can be edited and posted again, or cancelled.
    void setFailed(const QString& reason);

    std::function<void()> onPost;
    std::function<void()> onCancel;

    QPlainTextEdit* editor() const { return editor_; }
    QLabel* counter() const { return counter_; }
    QLabel* thumbnail() const { return thumbnail_; }
    QLabel* status() const { return status_; }
    QPushButton* postButton() const { return post_; }
    QPushButton* cancelButton() const { return cancel_; }

  protected:
    // Escape and the window's close button come here: a cancel, when one is
    // allowed now; the sheet itself stays until its owner closes it.
    void reject() override;

  private:
    void refreshState();

    bool hasPicture_;
    bool busy_ = false;
    bool cancellable_ = true;
    QPlainTextEdit* editor_;
    QLabel* counter_;
    QLabel* thumbnail_;
    QLabel* status_;
    QPushButton* post_;
    QPushButton* cancel_;
};

}  // namespace device
