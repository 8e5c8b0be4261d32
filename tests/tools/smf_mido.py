#!/usr/bin/env python3
"""Independent Standard MIDI File reader and writer for the file-model tests.

  smf_mido.py dump FILE    one line per event: track, absolute tick, bytes (hex)
  smf_mido.py write FILE   writes a type-1 song of every event kind with mido

Dump lines: channel messages give the wire status byte and data bytes; meta
events give ff, the type and the data bytes; system-exclusive events give f0
and the payload without a leading f0 or trailing f7 (the reader cannot tell f0
from f7 events apart). Exits non-zero when mido is missing.
"""
import sys

try:
    import mido
except ImportError as error:
    sys.stderr.write("smf_mido.py: python3-mido is required: %s\n" % error)
    sys.exit(2)


def read_variable_int(data, pos):
    value = 0
    while True:
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, pos


def event_bytes(msg):
    if msg.is_meta:
        raw = msg.bytes()
        length, start = read_variable_int(raw, 2)
        return [0xFF, raw[1]] + list(raw[start:start + length])
    if msg.type == "sysex":
        return [0xF0] + list(msg.data)
    return list(msg.bytes())


def dump(path):
    song = mido.MidiFile(path)
    print("header %d %d %d" % (song.type, len(song.tracks), song.ticks_per_beat))
    for index, track in enumerate(song.tracks):
        tick = 0
        for msg in track:
            tick += msg.time
            print("%d %d %s" % (index, tick, " ".join("%02x" % b for b in event_bytes(msg))))


def write(path):
    song = mido.MidiFile(type=1, ticks_per_beat=480)
    conductor = mido.MidiTrack([
        mido.MetaMessage("track_name", name="Conductor", time=0),
        mido.MetaMessage("set_tempo", tempo=500000, time=0),
        mido.MetaMessage("time_signature", numerator=3, denominator=4, time=0),
        mido.MetaMessage("key_signature", key="Eb", time=0),
        mido.MetaMessage("marker", text="Intro A", time=0),
        mido.MetaMessage("set_tempo", tempo=600000, time=1920),
        mido.MetaMessage("end_of_track", time=480),
    ])
    melody = mido.MidiTrack([
        mido.Message("sysex", data=[0x7E, 0x7F, 0x09, 0x01], time=0),
        mido.Message("program_change", channel=2, program=48, time=0),
        mido.Message("control_change", channel=2, control=7, value=100, time=0),
        mido.Message("control_change", channel=2, control=10, value=20, time=0),
        mido.Message("note_on", channel=2, note=60, velocity=90, time=0),
        mido.Message("note_on", channel=2, note=64, velocity=80, time=0),
        mido.Message("note_on", channel=2, note=60, velocity=0, time=240),
        mido.Message("polytouch", channel=2, note=64, value=30, time=10),
        mido.Message("note_off", channel=2, note=64, velocity=40, time=230),
        mido.Message("pitchwheel", channel=2, pitch=-2000, time=5),
        mido.Message("aftertouch", channel=2, value=70, time=5),
        mido.Message("note_on", channel=3, note=67, velocity=100, time=0),
        mido.Message("note_on", channel=3, note=67, velocity=0, time=100000),
    ])
    drums = mido.MidiTrack([
        mido.MetaMessage("text", text="Drums", time=0),
        mido.Message("note_on", channel=9, note=36, velocity=127, time=0),
        mido.Message("note_on", channel=9, note=42, velocity=100, time=0),
        mido.Message("note_on", channel=9, note=36, velocity=0, time=120),
        mido.Message("note_on", channel=9, note=42, velocity=0, time=0),
        mido.MetaMessage("sequencer_specific", data=[0x43, 0x7B, 0x01], time=0),
        mido.Message("note_on", channel=9, note=38, velocity=110, time=360),
        mido.Message("note_on", channel=9, note=38, velocity=0, time=120),
    ])
    song.tracks.extend([conductor, melody, drums])
    song.save(path)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("dump", "write"):
        sys.stderr.write(__doc__)
        return 1
    if sys.argv[1] == "dump":
        dump(sys.argv[2])
    else:
        write(sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
