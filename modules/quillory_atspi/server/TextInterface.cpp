// org.a11y.atspi.Text: an editor's or a label's text, by character, word and line (as it is
// laid out), and where its characters are. Offsets count characters; any offset a client
// sends is answered.

#include "Interfaces.h"
#include "Replies.h"

#include <cstring>
#include <limits>

#include "../model/DrawnText.h"
#include "../model/Geometry.h"
#include "../model/TextSpans.h"

namespace quillory::atspi
{
    namespace
    {
        // Serves both properties of the table: any name but CharacterCount is taken as
        // CaretOffset, so a third property would need its own branch.
        int getProperty (sd_bus*, const char* path, const char*, const char* property, sd_bus_message* reply, void* userdata, sd_bus_error* error)
        {
            const auto target = targetOf (userdata, path);

            // Properties do not pass through callOnHandler, so the check it makes for methods is
            // made here.
            if (target.handler == nullptr)
                return replyUnknownObject (error);

            if (std::strcmp (property, "CharacterCount") == 0)
                return sd_bus_message_append (reply, "i", textOf (*target.handler).length());

            // A handler without a text interface can still have text, and then its caret is at 0.
            auto* text = target.handler->getTextInterface();
            return sd_bus_message_append (reply, "i", text != nullptr ? text->getTextInsertionOffset() : 0);
        }

        int getText (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            int start = 0, end = 0;

            if (const auto r = sd_bus_message_read (call, "ii", &start, &end); r < 0)
                return r;

            const auto content = textOf (*target.handler);
            // The client's offsets may be negative, reversed or past the end, so they are clamped
            // before the text is cut. The end is exclusive: a span from 1 to 3 of "hello" gives
            // "el".
            const auto span = clampedSpan (content, start, end);
            return reply (call, "s", content.substring (span.start, span.end).toRawUTF8());
        }

        /** GetTextBeforeOffset, GetTextAtOffset, GetTextAfterOffset and GetStringAtOffset. */
        template <SpanPosition position, bool byGranularity>
        int getSpan (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            // One body serves four methods. The template arguments, fixed in the table, say
            // whether the span lies before, at or after the offset, and whether kind is read as a
            // granularity or as a boundary type, which are numbered differently.
            int offset = 0;
            std::uint32_t kind = 0;

            if (const auto r = sd_bus_message_read (call, "iu", &offset, &kind); r < 0)
                return r;

            const auto content = textOf (*target.handler);
            const auto unit = byGranularity ? unitOfGranularity (kind) : unitOfBoundary (kind);
            // The layout is worked out only for lines, since no other unit depends on where the
            // text wraps. Without a layout spanNear gets an empty list of line starts.
            const auto laidOut = unit == TextUnit::line ? laidOutTextOf (*target.handler) : std::nullopt;
            const auto span = spanNear (content, offset, unit, position, laidOut.has_value() ? laidOut->lineStarts : LineStarts());

            // The span's own offsets go with its text, so that the client can step on from them.
            // For "one two" and a span from 4 to 7 the answer is "two", 4, 7.
            return reply (call, "sii", content.substring (span.start, span.end).toRawUTF8(), span.start, span.end);
        }

        int getCharacterAtOffset (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            int offset = 0;

            if (const auto r = sd_bus_message_read (call, "i", &offset); r < 0)
                return r;

            const auto content = textOf (*target.handler);
            // The answer is the character's code point, or 0 where there is none: in "abc", offset
            // 2 gives 99 and offset 3, the length, gives 0.
            return reply (call, "i", offset >= 0 && offset < content.length() ? (int) content[offset] : 0);
        }

        int getDefaultAttributes (sd_bus_message* call, const Target&, sd_bus_error*)
        {
            // For an array sd-bus takes the number of entries first, so the 0 makes an empty
            // dictionary.
            return reply (call, "a{ss}", 0);
        }

        // The arguments are left unread, since the answer is the same for every offset; that lets
        // GetAttributes and GetAttributeRun share it though their arguments differ. For "hello" it
        // is an empty dictionary, then 0 and 5.
        int getAttributeRun (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            // The whole text is one run without attributes.
            return reply (call, "a{ss}ii", 0, 0, textOf (*target.handler).length());
        }

        int replyExtents (sd_bus_message* call, juce::Rectangle<int> e)
        {
            return reply (call, "iiii", e.getX(), e.getY(), e.getWidth(), e.getHeight());
        }

        int getCharacterExtents (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            // The offset is signed on the wire, so a negative one can arrive and has to be caught
            // before it is used.
            int offset = 0;
            std::uint32_t type = 0;

            if (const auto r = sd_bus_message_read (call, "iu", &offset, &type); r < 0)
                return r;

            // An offset past the last character holds none; offset + 1 must not overflow.
            if (offset < 0 || offset == std::numeric_limits<int>::max())
                return replyExtents (call, {});

            // One character is measured as a range with an exclusive end: offset 3 asks for 3 to
            // 4.
            return replyExtents (call, textRangeExtents (*target.handler, offset, offset + 1, coordinateTypeOf (type)));
        }

        int getRangeExtents (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            int start = 0, end = 0;
            std::uint32_t type = 0;

            if (const auto r = sd_bus_message_read (call, "iiu", &start, &end, &type); r < 0)
                return r;

            // Both offsets are passed on as sent. Nothing is added to them, so the overflow check
            // of getCharacterExtents is not needed.
            return replyExtents (call, textRangeExtents (*target.handler, start, end, coordinateTypeOf (type)));
        }

        int getOffsetAtPoint (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            int x = 0, y = 0;
            std::uint32_t type = 0;

            if (const auto r = sd_bus_message_read (call, "iiu", &x, &y, &type); r < 0)
                return r;

            // The reverse of the extents: x and y are read in the coordinate type the client
            // names, and the answer is an offset into the text.
            return reply (call, "i", textOffsetAtPoint (*target.handler, x, y, coordinateTypeOf (type)));
        }

        // Both selection methods read it from here, so they agree. Without a text interface it is
        // an empty range at 0.
        juce::Range<int> selectionOf (const Target& target)
        {
            auto* text = target.handler->getTextInterface();
            return text != nullptr ? text->getSelection() : juce::Range<int>();
        }

        int getNSelections (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            // There is at most one selection, and a bare caret, an empty range, counts as none.
            return reply (call, "i", selectionOf (target).isEmpty() ? 0 : 1);
        }

        int getSelection (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            int number = 0;

            if (const auto r = sd_bus_message_read (call, "i", &number); r < 0)
                return r;

            const auto selection = selectionOf (target);
            // With nothing selected both numbers are the same.
            return reply (call, "ii", selection.getStart(), selection.getEnd());
        }

        // Answers false, not an error, to SetCaretOffset and to the three methods that change the
        // selection. It reads no arguments, so their different signatures do not matter.
        int refuseChange (sd_bus_message* call, const Target&, sd_bus_error*)
        {
            // The caret and the selection are the user's.
            return reply (call, "b", 0);
        }
    } // namespace

    // sd-bus checks a call's arguments against the signature given here before the handler runs,
    // so each signature must match what its handler reads and appends. callOnHandler turns away
    // calls without a live handler, which is why the methods above use target.handler unchecked.
    // The extra parentheses around getSpan keep the preprocessor from splitting the macro's
    // arguments at the template's comma.
    const sd_bus_vtable textTable[] = {
        SD_BUS_VTABLE_START (0),
        SD_BUS_PROPERTY ("CharacterCount", "i", getProperty, 0, 0),
        SD_BUS_PROPERTY ("CaretOffset", "i", getProperty, 0, 0),
        SD_BUS_METHOD ("GetText", "ii", "s", callOnHandler<getText>, 0),
        SD_BUS_METHOD ("SetCaretOffset", "i", "b", callOnHandler<refuseChange>, 0),
        SD_BUS_METHOD ("GetTextBeforeOffset", "iu", "sii", (callOnHandler<getSpan<SpanPosition::before, false>>), 0),
        SD_BUS_METHOD ("GetTextAtOffset", "iu", "sii", (callOnHandler<getSpan<SpanPosition::at, false>>), 0),
        SD_BUS_METHOD ("GetTextAfterOffset", "iu", "sii", (callOnHandler<getSpan<SpanPosition::after, false>>), 0),
        SD_BUS_METHOD ("GetStringAtOffset", "iu", "sii", (callOnHandler<getSpan<SpanPosition::at, true>>), 0),
        SD_BUS_METHOD ("GetCharacterAtOffset", "i", "i", callOnHandler<getCharacterAtOffset>, 0),
        SD_BUS_METHOD ("GetAttributes", "i", "a{ss}ii", callOnHandler<getAttributeRun>, 0),
        SD_BUS_METHOD ("GetAttributeRun", "ib", "a{ss}ii", callOnHandler<getAttributeRun>, 0),
        SD_BUS_METHOD ("GetDefaultAttributes", "", "a{ss}", callOnHandler<getDefaultAttributes>, 0),
        SD_BUS_METHOD ("GetDefaultAttributeSet", "", "a{ss}", callOnHandler<getDefaultAttributes>, 0),
        SD_BUS_METHOD ("GetCharacterExtents", "iu", "iiii", callOnHandler<getCharacterExtents>, 0),
        SD_BUS_METHOD ("GetRangeExtents", "iiu", "iiii", callOnHandler<getRangeExtents>, 0),
        SD_BUS_METHOD ("GetOffsetAtPoint", "iiu", "i", callOnHandler<getOffsetAtPoint>, 0),
        SD_BUS_METHOD ("GetNSelections", "", "i", callOnHandler<getNSelections>, 0),
        SD_BUS_METHOD ("GetSelection", "i", "ii", callOnHandler<getSelection>, 0),
        SD_BUS_METHOD ("AddSelection", "ii", "b", callOnHandler<refuseChange>, 0),
        SD_BUS_METHOD ("RemoveSelection", "i", "b", callOnHandler<refuseChange>, 0),
        SD_BUS_METHOD ("SetSelection", "iii", "b", callOnHandler<refuseChange>, 0),
        SD_BUS_VTABLE_END
    };
} // namespace quillory::atspi
