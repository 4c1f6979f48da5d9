#!/usr/bin/python3
"""Keys while Orca is busy. Orca answers a key late while it opens a window of its own; every
key still reaches it first, in order, and what it leaves reaches the program after it."""

import orca_test
from orca_test import OrcaTest, BUTTON


class WhileOrcaOpensItsOwnWindow(OrcaTest):
    def test_after_orcas_preferences_for_the_program_where_am_i_is_orcas(self):
        self.hear_the_start()

        # Insert+Ctrl+Space: Orca's preferences for this program, a window of Orca's own.
        self.hear("Screen Reader Preferences for Quillory", keys=["Insert+ctrl+space"], timeout=60)
        self.hear("Browse " + BUTTON, keys=["alt+F4"], timeout=30)

        # Orca heard every press and release of those keys, so KP_Enter is its where am I for
        # the focused control, not a key the program took (nor "Quillory" alone).
        where = self.hear("Browse", keys=["KP_Enter"])
        self.assertRegex(" ".join(where), BUTTON)
        self.assertNotIn("Quillory", [utterance.strip() for utterance in where], where)
        self.assertEqual(self.program.calls_of("zenity"), [], "KP_Enter pressed Browse")


if __name__ == "__main__":
    orca_test.main()
