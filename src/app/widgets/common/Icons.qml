pragma Singleton
import QtQuick

// Code points of the Material Icons font, by icon name.
QtObject {
    readonly property var codes: ({
        "add": 0xe145,
        "arrow_back": 0xe5c4,
        "arrow_forward": 0xe5c8,
        "arrow_forward_ios": 0xe5e1,
        "auto_stories": 0xe666,
        "block": 0xe14b,
        "business": 0xe0af,
        "cake": 0xe7e9,
        "calendar_today": 0xe935,
        "check": 0xe5ca,
        "check_circle": 0xe86c,
        "chevron_left": 0xe5cb,
        "church": 0xeaae,
        "delete": 0xe872,
        "do_not_disturb_on": 0xe644,
        "download": 0xf090,
        "edit": 0xe3c9,
        "email": 0xe0be,
        "error_outline": 0xe001,
        "event": 0xe878,
        "event_busy": 0xe615,
        "event_note": 0xe616,
        "family_restroom": 0xf1a2,
        "favorite": 0xe87d,
        "group": 0xe7ef,
        "hourglass_empty": 0xe88b,
        "info": 0xe88e,
        "info_outline": 0xe88f,
        "lightbulb": 0xe0f0,
        "location_city": 0xe7f1,
        "location_on": 0xe0c8,
        "lock": 0xe897,
        "login": 0xea77,
        "logout": 0xe9ba,
        "map": 0xe55b,
        "menu_book": 0xea19,
        "message": 0xe0c9,
        "more_vert": 0xe5d4,
        "notes": 0xe26c,
        "notifications_active": 0xe7f7,
        "pending_actions": 0xf1bb,
        "people": 0xe7fb,
        "person": 0xe7fd,
        "person_add": 0xe7fe,
        "person_outline": 0xe7ff,
        "phone": 0xe0cd,
        "print": 0xe8ad,
        "save": 0xe161,
        "schedule": 0xe8b5,
        "search": 0xe8b6,
        "settings": 0xe8b8,
        "table_chart": 0xe265,
        "timer": 0xe425,
        "upload": 0xf09b,
        "visibility": 0xe8f4,
        "visibility_off": 0xe8f5,
        "volunteer_activism": 0xea70,
        "warning": 0xe002,
        "whatshot": 0xe80e,
        "work": 0xe8f9
    })

    function glyph(name) {
        const code = codes[name];
        return code === undefined ? "" : String.fromCodePoint(code);
    }
}
