#pragma once

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QStringList>

class selectSectionForTra6Section;

// The choice of the six sections a four-variation style keeps as a two-variation one: the
// lists the QML popup offers, the rows chosen, and the wait of the caller while it shows. The
// caller owns the selection record; only an accepted OK writes the choice into it. UI thread
// only.
class SelectSectionDialog : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList introList READ introList WRITE setIntroList NOTIFY introListChanged)
  Q_PROPERTY(QStringList mainAList READ mainAList WRITE setMainAList NOTIFY mainAListChanged)
  Q_PROPERTY(QStringList mainBList READ mainBList WRITE setMainBList NOTIFY mainBListChanged)
  Q_PROPERTY(QStringList endingList READ endingList WRITE setEndingList NOTIFY endingListChanged)
  Q_PROPERTY(int secNoIntro READ secNoIntro WRITE setSecNoIntro NOTIFY secNoIntroChanged)
  Q_PROPERTY(int secNoMainA READ secNoMainA WRITE setSecNoMainA NOTIFY secNoMainAChanged)
  Q_PROPERTY(int secNoMainB READ secNoMainB WRITE setSecNoMainB NOTIFY secNoMainBChanged)
  Q_PROPERTY(int secNoEnding READ secNoEnding WRITE setSecNoEnding NOTIFY secNoEndingChanged)
  Q_PROPERTY(QString fillA READ fillA WRITE setFillA NOTIFY fillAChanged)
  Q_PROPERTY(QString fillB READ fillB WRITE setFillB NOTIFY fillBChanged)
  Q_PROPERTY(
      bool dialogVisible READ dialogVisible WRITE setDialogVisible NOTIFY dialogVisibleChanged)

 public:
  enum TapResult { kTapOk = 0, kTapCancel = 1, kTapSaveToComputer = 2, kTapSaveToInstrument = 3 };
  // Sections 0-17 have a name here; 11, 15 and 16 an empty one.
  static constexpr int kNamedSections = 18;
  static constexpr const char* kNone = "-";

  explicit SelectSectionDialog(selectSectionForTra6Section* selection);

  static QString sectionName(int section);

  QStringList introList() const { return introList_; }
  QStringList mainAList() const { return mainAList_; }
  QStringList mainBList() const { return mainBList_; }
  QStringList endingList() const { return endingList_; }
  int secNoIntro() const { return secNoIntro_; }
  int secNoMainA() const { return secNoMainA_; }
  int secNoMainB() const { return secNoMainB_; }
  int secNoEnding() const { return secNoEnding_; }
  QString fillA() const { return fillA_; }
  QString fillB() const { return fillB_; }
  bool dialogVisible() const { return dialogVisible_; }
  void setIntroList(const QStringList& value);
  void setMainAList(const QStringList& value);
  void setMainBList(const QStringList& value);
  void setEndingList(const QStringList& value);
  void setSecNoIntro(int value);
  void setSecNoMainA(int value);
  void setSecNoMainB(int value);
  void setSecNoEnding(int value);
  void setFillA(const QString& value);
  void setFillB(const QString& value);
  void setDialogVisible(bool value);

  // 0 after OK, 1 cancelled or not answered (a wait that the application's exit ended: every
  // loop ends with it), 2 and 3 the two save choices.
  int tapResult() const { return tapResult_; }

  // The lists and rows from the selection record; every list, row and fill signal goes out.
  void updateLists();

  // Shows the popup and waits in the dialog's own loop until an answer closes it.
  Q_INVOKABLE void open();
  Q_INVOKABLE void close();
  Q_INVOKABLE void onTapOK();
  Q_INVOKABLE void onTapCancel();
  Q_INVOKABLE void onTapSaveToComputer();
  Q_INVOKABLE void onTapSaveToInstrument();
  // 4 names the fill of the chosen Main A, 5 that of Main B; other numbers do nothing.
  Q_INVOKABLE void setFill(int inSecNo);

 signals:
  void introListChanged();
  void mainAListChanged();
  void mainBListChanged();
  void endingListChanged();
  void secNoIntroChanged();
  void secNoMainAChanged();
  void secNoMainBChanged();
  void secNoEndingChanged();
  void fillAChanged();
  void fillBChanged();
  void dialogVisibleChanged();

 private:
  // "-" for a row outside the list or a main without its own fill.
  QString fillNameForMain(const QStringList& list, int row) const;
  void closeWith(int result);

  selectSectionForTra6Section* selection_;
  QStringList introList_;
  QStringList mainAList_;
  QStringList mainBList_;
  QStringList endingList_;
  int secNoIntro_ = 0;
  int secNoMainA_ = 0;
  int secNoMainB_ = 0;
  int secNoEnding_ = 0;
  bool dialogVisible_ = false;
  QString fillA_;
  QString fillB_;
  QEventLoop eventLoop_;
  int tapResult_ = kTapCancel;
};
