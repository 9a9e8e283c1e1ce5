#pragma once

#include <QFrame>
#include <QString>

namespace mivo {

/// A one-line text field for status texts of any length: a text wider than the field is shortened
/// in the middle ("Calculating for region … and compound \"X\""), so its beginning and its end stay
/// readable; the whole text is the tool tip. Its width never grows with the text.
class TElidedLabel : public QFrame {
    Q_OBJECT
  public:
    explicit TElidedLabel(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    /// The text as drawn at the current width.
    QString ShownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
};

}  // namespace mivo
