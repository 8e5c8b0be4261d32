#pragma once

#include <cstdint>

class APART_C;
class TGR_M;

// An effect resource: one effect path a part can be assigned to. The variation
// and insertion resources forward the part's levels to the effect unit; the
// channel-send resource hands them to the part's sounding channels.
class TGR_AR {
 public:
  virtual ~TGR_AR() = default;
  virtual void Init(int index, int block, uint8_t kind, TGR_M* manager);
  virtual void ChgPart(APART_C*) {}
  virtual void RcvVol(APART_C*) {}
  virtual void RcvPan(APART_C*, uint8_t) {}
  virtual void RcvDry(APART_C*, uint8_t) {}
  virtual void RcvRev(APART_C*, uint8_t) {}
  virtual void RcvCho(APART_C*, uint8_t) {}
  virtual void RcvVar(APART_C*, uint8_t) {}
  virtual void RcvAss(APART_C*, TGR_AR*) {}
  virtual void ChgOfsVol(uint8_t) {}

  void SetNewPartValue(APART_C* part);
  int GetPartVol(APART_C* part) const;
  static uint8_t GetDrySend(uint8_t v);
  static uint8_t TrnsIndivNum(uint8_t number);
  uint8_t TrnsIndivPan(APART_C* part, uint8_t number) const;
  uint8_t ChkInsType() const { return kind == 3 ? 2 : 1; }
  uint8_t ChkDInsType() const { return kind == 3 ? 10 : 9; }

  TGR_M* manager = nullptr;
  APART_C* part = nullptr;
  int32_t index = 0;
  int32_t block = 0;
  uint8_t kind = 0;  // 0 plain, 1 external input, 2 and 3 insertion, 4 variation, 6 sends, 7 output
  uint8_t flags = 0;  // bit 7: pan fixed by an individual output
  uint8_t state = 0;
};

// The external input: the audio-input part's way into the effect unit.
class TGR_IR : public TGR_AR {
 public:
  void Init(int index, int block, uint8_t kind, TGR_M* manager) override;
  void ChgPart(APART_C* part) override;
  void RcvVol(APART_C* part) override;
  void RcvPan(APART_C* part, uint8_t pan) override;
  void RcvDry(APART_C* part, uint8_t v) override;
  void RcvRev(APART_C* part, uint8_t v) override;
  void RcvCho(APART_C* part, uint8_t v) override;
  void RcvVar(APART_C* part, uint8_t v) override;
  void RcvAss(APART_C* part, TGR_AR* next) override;
  void ChgOfsVol(uint8_t v) override;

  TGR_AR destination;
  uint8_t volume = 255;
  uint8_t offset = 0;

 private:
  bool Serves(APART_C* part) const;
};

// An insertion block (variation kind 4, other insertions kinds 2 and 3).
class TGR_CR : public TGR_AR {
 public:
  void ChgPart(APART_C* part) override;
  void RcvVol(APART_C* part) override;
  void RcvPan(APART_C* part, uint8_t pan) override;
  void RcvDry(APART_C* part, uint8_t v) override;
  void RcvRev(APART_C* part, uint8_t v) override;
  void RcvCho(APART_C* part, uint8_t v) override;
  void RcvVar(APART_C* part, uint8_t v) override;
  void RcvAss(APART_C* part, TGR_AR* next) override;

 protected:
  int32_t InsKind() const { return kind == 4 ? 0 : kind == 3 ? 2 : 1; }
  void Assign(APART_C* part, bool ownFirst);
  void FollowDrumSends(APART_C* part, void (TGR_AR::*call)(APART_C*, uint8_t), uint8_t v);
};

class TGR_VAR : public TGR_CR {
 public:
  void ChgPart(APART_C* part) override;
  void RcvVar(APART_C*, uint8_t) override {}
  void ChgSysIns(uint8_t system);

  APART_C* requested = nullptr;
  uint8_t system = 0;
};

// The ordinary channel sends of every part whose bit is set.
class TGR_MR : public TGR_AR {
 public:
  void Init(int index, int block, uint8_t kind, TGR_M* manager) override;
  void RcvVol(APART_C* part) override { Afct(part, 0); }
  void RcvPan(APART_C* part, uint8_t) override { Afct(part, 1); }
  void RcvDry(APART_C* part, uint8_t) override { Afct(part, 2); }
  void RcvRev(APART_C* part, uint8_t) override { Afct(part, 3); }
  void RcvCho(APART_C* part, uint8_t) override { Afct(part, 4); }
  void RcvVar(APART_C* part, uint8_t) override { Afct(part, 5); }
  void RcvAss(APART_C* part, TGR_AR*) override { Afct(part, 6); }
  bool GetEnblPart(APART_C* part) const;
  void SetEnblPart(APART_C* part, bool on);

  uint16_t mask[2] = {0xFFFF, 0xFFFF};

 private:
  void Afct(APART_C* part, uint8_t kind);
};
