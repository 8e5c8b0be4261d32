/*
 * Presents one table cell to the popup as text lists, each with the index of its current entry,
 * and takes the user's choices back as positions. The view calls update to open a cell, then one
 * of the other update methods for each choice; these edit the DetailParameter held here and signal
 * the fields they read again. Moving to another section or channel keeps that object and its
 * edits, while opening a cell with update replaces it. The edits stay there until the owner of the
 * popup reaches them through parameter().
 */
#pragma once

#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

class TavirelCore;
class UsageLogIF;

namespace DetailEdit {

// A declaration is enough for the unique_ptr member as long as the constructor and destructor are
// defined where the type is complete.
class DetailParameter;

// The parameter popup's choice lists and current choices for one channel of one section.
// Every choice goes to the working copy (DetailParameter), never to the core, and the model
// then re-reads what the choice can have changed. Index -1 means no selection. UI thread only.
class DetailParameterModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList sectionNames MEMBER sectionNames_ NOTIFY sectionNamesChanged)
  Q_PROPERTY(QStringList keySignatures MEMBER keySignatures_ NOTIFY keySignaturesChanged)
  Q_PROPERTY(QStringList attributes MEMBER attributes_ NOTIFY attributesChanged)
  Q_PROPERTY(QStringList styleParts MEMBER styleParts_ NOTIFY stylePartsChanged)
  Q_PROPERTY(QStringList splits MEMBER splits_ NOTIFY splitsChanged)
  Q_PROPERTY(QStringList loZone_stylePlayingParameters MEMBER loZone_stylePlayingParameters_ NOTIFY
                 loZone_stylePlayingParametersChanged)
  Q_PROPERTY(QStringList loZone_convertToStyleParameters MEMBER loZone_convertToStyleParameters_
                 NOTIFY loZone_convertToStyleParametersChanged)
  Q_PROPERTY(QStringList loZone_hiKeys MEMBER loZone_hiKeys_ NOTIFY loZone_hiKeysChanged)
  Q_PROPERTY(QStringList loZone_loLims MEMBER loZone_loLims_ NOTIFY loZone_loLimsChanged)
  Q_PROPERTY(QStringList loZone_hiLims MEMBER loZone_hiLims_ NOTIFY loZone_hiLimsChanged)
  Q_PROPERTY(QStringList mainZone_stylePlayingParameters MEMBER mainZone_stylePlayingParameters_
                 NOTIFY mainZone_stylePlayingParametersChanged)
  Q_PROPERTY(QStringList mainZone_convertToStyleParameters MEMBER mainZone_convertToStyleParameters_
                 NOTIFY mainZone_convertToStyleParametersChanged)
  Q_PROPERTY(QStringList mainZone_hiKeys MEMBER mainZone_hiKeys_ NOTIFY mainZone_hiKeysChanged)
  Q_PROPERTY(QStringList mainZone_loLims MEMBER mainZone_loLims_ NOTIFY mainZone_loLimsChanged)
  Q_PROPERTY(QStringList mainZone_hiLims MEMBER mainZone_hiLims_ NOTIFY mainZone_hiLimsChanged)
  Q_PROPERTY(int hiZone_vastaVoice MEMBER hiZone_vastaVoice_ NOTIFY hiZone_vastaVoiceChanged)
  Q_PROPERTY(int sectionNamesIndex MEMBER sectionNamesIndex_ NOTIFY sectionNamesIndexChanged)
  Q_PROPERTY(int keySignaturesIndex MEMBER keySignaturesIndex_ NOTIFY keySignaturesIndexChanged)
  Q_PROPERTY(int trackIndex MEMBER trackIndex_ NOTIFY trackIndexChanged)
  Q_PROPERTY(int attributesIndex MEMBER attributesIndex_ NOTIFY attributesIndexChanged)
  Q_PROPERTY(int stylePartsIndex MEMBER stylePartsIndex_ NOTIFY stylePartsIndexChanged)
  Q_PROPERTY(int splitsIndex MEMBER splitsIndex_ NOTIFY splitsIndexChanged)
  Q_PROPERTY(int loZone_stylePlayingParametersIndex MEMBER loZone_stylePlayingParametersIndex_
                 NOTIFY loZone_stylePlayingParametersIndexChanged)
  Q_PROPERTY(int loZone_convertToStyleParametersIndex MEMBER loZone_convertToStyleParametersIndex_
                 NOTIFY loZone_convertToStyleParametersIndexChanged)
  Q_PROPERTY(int loZone_hiKeysIndex MEMBER loZone_hiKeysIndex_ NOTIFY loZone_hiKeysIndexChanged)
  Q_PROPERTY(int loZone_loLimsIndex MEMBER loZone_loLimsIndex_ NOTIFY loZone_loLimsIndexChanged)
  Q_PROPERTY(int loZone_hiLimsIndex MEMBER loZone_hiLimsIndex_ NOTIFY loZone_hiLimsIndexChanged)
  Q_PROPERTY(int mainZone_stylePlayingParametersIndex MEMBER mainZone_stylePlayingParametersIndex_
                 NOTIFY mainZone_stylePlayingParametersIndexChanged)
  Q_PROPERTY(
      int mainZone_convertToStyleParametersIndex MEMBER mainZone_convertToStyleParametersIndex_
          NOTIFY mainZone_convertToStyleParametersIndexChanged)
  Q_PROPERTY(
      int mainZone_hiKeysIndex MEMBER mainZone_hiKeysIndex_ NOTIFY mainZone_hiKeysIndexChanged)
  Q_PROPERTY(
      int mainZone_loLimsIndex MEMBER mainZone_loLimsIndex_ NOTIFY mainZone_loLimsIndexChanged)
  Q_PROPERTY(
      int mainZone_hiLimsIndex MEMBER mainZone_hiLimsIndex_ NOTIFY mainZone_hiLimsIndexChanged)

 public:
  // Section display order of the popup's section list: the section number of each entry.
  static const std::vector<int>& sectionDisplayOrder();

  // log may be null (no usage events).
  DetailParameterModel(TavirelCore& core, UsageLogIF* log, QObject* parent = nullptr);
  ~DetailParameterModel() override;

  // The working copy of the opened cell; null before the first update.
  DetailParameter* parameter() const { return parameter_.get(); }

  // Clears every current choice and leaves the lists and the working copy as they are.
  Q_INVOKABLE void reset();
  // Starts editing one table cell: column sec of the 15 shown, channel trk of 16. Earlier
  // unconfirmed choices are dropped with the old working copy.
  Q_INVOKABLE void update(int sec, int trk);
  // index is a position in sectionNames, not a section number: 3 selects section 0. The channel is
  // kept and the whole cell is read again.
  Q_INVOKABLE void sectionNamesUpdate(int index);
  // Can change hiKey in both zones, so both indexes are signalled afterwards.
  Q_INVOKABLE void keySignaturesUpdate(int index);
  // Keeps the section and reads the whole cell again; an index outside 0-15 is ignored.
  Q_INVOKABLE void channelUpdate(int index);
  // The part may stay as it was if the user declines to take it from another channel;
  // stylePartsIndex then signals the part still held.
  Q_INVOKABLE void stylePartsUpdate(int index);
  // Rebuilds the low zone's rule list, since the split decides which rules that zone is offered.
  Q_INVOKABLE void splitsUpdate(int index);
  // The rule stored can differ from the one chosen; the index then moves to the stored one, and
  // the low zone's hiKey is read again.
  Q_INVOKABLE void loZone_convertToStyleParametersUpdate(int index);
  // The hiKey and limit choices take the value itself as index, 0-11 for a hiKey and 0-127 for a
  // limit, and refresh no other field.
  Q_INVOKABLE void loZone_hiKeysUpdate(int index);
  Q_INVOKABLE void loZone_loLimsUpdate(int index);
  Q_INVOKABLE void loZone_hiLimsUpdate(int index);
  // Rebuilds the main zone's rule list, as the chord table decides which rules are allowed; the
  // low zone is left alone.
  Q_INVOKABLE void mainZone_stylePlayingParametersUpdate(int index);
  Q_INVOKABLE void mainZone_convertToStyleParametersUpdate(int index);
  Q_INVOKABLE void mainZone_hiKeysUpdate(int index);
  Q_INVOKABLE void mainZone_loLimsUpdate(int index);
  Q_INVOKABLE void mainZone_hiLimsUpdate(int index);
  Q_INVOKABLE void hiZone_vastaVoicesUpdate(bool on);

 signals:
  // Emitted on each assignment by the model, even when the value is the same, so a handler must
  // not take a signal as proof of a change.
  void sectionNamesChanged();
  void keySignaturesChanged();
  void attributesChanged();
  void stylePartsChanged();
  void splitsChanged();
  void loZone_stylePlayingParametersChanged();
  void loZone_convertToStyleParametersChanged();
  void loZone_hiKeysChanged();
  void loZone_loLimsChanged();
  void loZone_hiLimsChanged();
  void mainZone_stylePlayingParametersChanged();
  void mainZone_convertToStyleParametersChanged();
  void mainZone_hiKeysChanged();
  void mainZone_loLimsChanged();
  void mainZone_hiLimsChanged();
  void hiZone_vastaVoiceChanged();
  void sectionNamesIndexChanged();
  void keySignaturesIndexChanged();
  void trackIndexChanged();
  void attributesIndexChanged();
  void stylePartsIndexChanged();
  void splitsIndexChanged();
  void loZone_stylePlayingParametersIndexChanged();
  void loZone_convertToStyleParametersIndexChanged();
  void loZone_hiKeysIndexChanged();
  void loZone_loLimsIndexChanged();
  void loZone_hiLimsIndexChanged();
  void mainZone_stylePlayingParametersIndexChanged();
  void mainZone_convertToStyleParametersIndexChanged();
  void mainZone_hiKeysIndexChanged();
  void mainZone_loLimsIndexChanged();
  void mainZone_hiLimsIndexChanged();

 private:
  using Signal = void (DetailParameterModel::*)();

  // Every index change made by reset and readBack goes through here, so that no field changes
  // without its signal.
  void assign(int& field, int value, Signal changed);
  void assignList(QStringList& field, const std::vector<std::string>& items, Signal changed);
  // Copies the working copy's current cell into the fields, and may correct a rule that is not
  // allowed on the way. Needs a working copy.
  void readBack();
  // section is a section number, not a display position.
  void refreshFromParameter(int section, int channel);
  // Rebuilds a zone's rule list and re-applies the rule it showed, or the first one offered
  // when the new list lacks it; false when the zone showed no rule.
  bool keepAndRebuildRules(bool mainZone);
  // Both log methods write a debug line and send a usage event only when a log was given; this one
  // adds section, part and channel.
  void logAtCell(const char* name, const char* method, int section, int channel);
  void logMethod(const char* name, const char* method);

  // Core and log are not owned and have to outlive the model.
  TavirelCore& core_;
  UsageLogIF* log_;
  // Null until update first accepts a cell, then replaced on each accepted update.
  std::unique_ptr<DetailParameter> parameter_;
  QStringList sectionNames_;
  QStringList keySignatures_;
  QStringList attributes_;
  QStringList styleParts_;
  // Entry 0 reads "-" instead of a note; the other entries sit at their note number.
  QStringList splits_;
  QStringList loZone_stylePlayingParameters_;
  // Depends on the cell and is rebuilt by readBack and by a change of split, so a position is
  // valid only until then.
  QStringList loZone_convertToStyleParameters_;
  QStringList loZone_hiKeys_;
  QStringList loZone_loLims_;
  QStringList loZone_hiLims_;
  // Follows the current cell; the main rule list below also follows the chord table chosen from
  // it.
  QStringList mainZone_stylePlayingParameters_;
  QStringList mainZone_convertToStyleParameters_;
  QStringList mainZone_hiKeys_;
  QStringList mainZone_loLims_;
  QStringList mainZone_hiLims_;
  // Has three states: -1 for no cell shown, 0 for off and 1 for on.
  int hiZone_vastaVoice_ = -1;
  // Display position, 0-14; sectionDisplayOrder turns it into a section number.
  int sectionNamesIndex_ = -1;
  int keySignaturesIndex_ = -1;
  int trackIndex_ = -1;
  int attributesIndex_ = -1;
  // Part number less kFirstStylePart.
  int stylePartsIndex_ = -1;
  int splitsIndex_ = -1;
  int loZone_stylePlayingParametersIndex_ = -1;
  // Found by rule name, and 0 when the name is not in the list.
  int loZone_convertToStyleParametersIndex_ = -1;
  int loZone_hiKeysIndex_ = -1;
  // Equal to the note number, as each limit list holds all 128 notes in order.
  int loZone_loLimsIndex_ = -1;
  int loZone_hiLimsIndex_ = -1;
  int mainZone_stylePlayingParametersIndex_ = -1;
  int mainZone_convertToStyleParametersIndex_ = -1;
  int mainZone_hiKeysIndex_ = -1;
  int mainZone_loLimsIndex_ = -1;
  int mainZone_hiLimsIndex_ = -1;
};

}  // namespace DetailEdit
