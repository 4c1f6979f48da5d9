#!/usr/bin/python3
"""Orca's flat review and the note's inline editor, as a blind user meets them: lines read as
they are seen, and every edit spoken for what it changed (run through orca_test.py)."""

import re

from orca_test import OrcaTest, BUTTON

NOTE = "Note number for first sample"

# Flat review on the keypad with Num Lock off: KP_Up (8) the current line, KP_Home (7) the line
# above, KP_Prior (9) the line below.
CURRENT_LINE, LINE_ABOVE, LINE_BELOW = "KP_Up", "KP_Home", "KP_Prior"


class WithOrcaReviewing(OrcaTest):
    def tab_to(self, pattern):
        """From the start on Browse, tabs until Orca speaks the control."""
        spoken = self.hear_the_start()

        for _ in range(8):
            if any(re.search(pattern, utterance) for utterance in spoken):
                return spoken

            spoken = self.hear(".", keys=["Tab"])

        self.fail("Tab never reached %r" % pattern)

    def test_flat_review_reads_the_note_line_with_its_value_and_the_name_once(self):
        # Left to right as it is seen: the selector's value, its label, then the next control.
        self.tab_to(NOTE)
        line = self.hear("60 " + NOTE, keys=[CURRENT_LINE])
        read = [utterance for utterance in line if "60 " + NOTE in utterance][0]
        self.assertEqual(read.count(NOTE), 1, line)
        self.assertRegex(read, "^60 " + re.escape(NOTE) + r" \w", "the next control is not on the line")

    def test_flat_review_reads_the_folder_label_by_the_text_it_shows(self):
        self.tab_to("Browse " + BUTTON)
        line = self.hear(r"\(No folder defined\)", keys=[CURRENT_LINE])
        self.assertFalse([utterance for utterance in line if re.search(r"\bFolder\b", utterance)], line)

    def test_flat_review_reads_the_help_box_one_line_at_a_time(self):
        self.tab_to("Help " + BUTTON)
        self.hear("alert Quillory", "OK " + BUTTON, keys=["space"])

        # Up from OK to the top of the message, line by line (an empty one is "blank"), then
        # one line down again.
        lines = []

        for _ in range(30):
            spoken = self.hear(".", keys=[LINE_ABOVE])
            lines.append(spoken[-1].strip())

            if "1. Browse to a folder" in spoken[-1]:
                break

        # The first paragraph's first line, as far as the box wraps it (JUCE 8 wraps a little
        # earlier than JUCE 7).
        paragraph = "1. Browse to a folder containing a collection of audio files (WAV or AIF)."
        self.assertTrue(paragraph.startswith(lines[-1]) and len(lines[-1]) > len("1. Browse to a folder"),
                        "the first line is not the first paragraph's beginning: %r" % lines[-1])
        self.assertNotIn("2. Choose", lines[-1], "the paragraphs are read as one line")

        # The message is the box's text, without its title.
        self.assertFalse([line for line in lines if line.startswith("Quillory")], lines)

        message_lines = [line for line in lines if line != "blank"]
        self.assertGreaterEqual(len(set(message_lines)), 6, lines)

        for line in message_lines:
            self.assertLess(len(line), 120, "a line longer than the box is wide: %r" % line)

        below = self.hear(".", keys=[LINE_BELOW])[-1].strip()
        self.assertNotRegex(below, "^OK", "the next line went straight to OK")
        self.assertIn(below, lines)

    def open_editor_with_72(self):
        self.tab_to(NOTE)
        self.hear("7", keys=["7"])
        self.hear("2", keys=["2"])

    def test_a_backspace_in_the_note_editor_speaks_the_character_it_erased(self):
        self.open_editor_with_72()
        erased = self.hear("^2$", keys=["BackSpace"])
        self.assertNotIn("72", erased)

        # Where am I while editing gives the text.
        self.hear(NOTE + r" entry 7\b", keys=["KP_Enter"])

    def test_return_after_editing_speaks_the_selector_and_its_value_and_not_the_window(self):
        self.open_editor_with_72()
        # Orca 48 names the role between the name and the value.
        taken = self.hear(NOTE + " (spin button )?72", keys=["Return"])
        before_selector = taken[:next(i for i, utterance in enumerate(taken) if NOTE in utterance)]
        self.assertFalse([utterance for utterance in before_selector if "Quillory" in utterance], taken)
        self.assertFalse([utterance for utterance in taken if re.search("Quillory frame", utterance)], taken)
