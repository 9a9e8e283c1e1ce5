#pragma once

#include <QTimer>
#include <QWidget>

namespace mivo::studio {

/// The start-up screen: the program's title, credits and logo on a borderless window. At most one
/// exists; clicking it closes it.
class TfrmSplash : public QWidget {
    Q_OBJECT
  public:
    /// Shows the screen (creating it when needed) and brings it up at once.
    static void ShowSplash();
    /// Without delay closes the screen at once; with a delay closes it when the delay has passed.
    static void HideSplash(int delayMs = 0);
    /// The screen, while one exists.
    static TfrmSplash* Instance();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    TfrmSplash();
    ~TfrmSplash() override;
    QTimer timer_;
};

}  // namespace mivo::studio
