#!/usr/bin/python3
"""What Orca says from the first moment: the window opens on Browse, the note selector's paging
and end keys, and the access keys as Orca finds and names them. Run through orca_test.py
(see run-orca-test.sh), as orca_start_test.Class.test."""

import re

from orca_test import OrcaTest, BUTTON
from screen_reader_test import wait_until


def utterances_of(text, spoken):
    """How many utterances are the text alone, as Orca speaks a new value."""
    return sum(1 for utterance in spoken if re.fullmatch(r"\s*" + re.escape(text) + r"\s*", utterance))


class WithOrcaAtTheStart(OrcaTest):
    def test_the_first_words_are_the_frame_then_browse_without_a_key(self):
        spoken = self.hear_the_start()
        self.assertFalse([utterance for utterance in spoken if "panel" in utterance], spoken)
        self.assertFalse([utterance for utterance in spoken if "Copyright" in utterance], spoken)

    def test_page_up_then_home_on_the_note_selector_speak_70_then_0_once_each(self):
        self.hear_the_start()
        self.hear("Note number for first sample", keys=["Tab"])

        paged = self.hear(r"^\s*70\s*$", keys=["Prior"])
        self.assertEqual(utterances_of("70", paged), 1, paged)

        homed = self.hear(r"^\s*0\s*$", keys=["Home"])
        self.assertEqual(utterances_of("0", homed), 1, homed)
        self.assertEqual(utterances_of("70", homed), 0, homed)

    def test_alt_b_opens_the_chooser_and_where_am_i_on_browse_names_the_shortcut(self):
        self.hear_the_start()

        where = " ".join(self.hear("Browse", keys=["KP_Enter"]))
        self.assertRegex(where, r"(?i)\balt\W*b\b", "where am I named no shortcut")

        # The stand-in chooser, given no answer, is cancelled at once.
        self.keys("alt+b")
        self.assertTrue(wait_until(lambda: len(self.program.calls_of("zenity")) == 1, 20), "Alt+B did not open the chooser")
        wait_until(lambda: False, 1.0)
        self.assertEqual(len(self.program.calls_of("zenity")), 1, "Alt+B opened the chooser more than once")
