/*
 * Supplies the sample inbox as JSON text held in the program, which AllMesaj decodes on the first
 * request for built-in messages. The text is one array of objects with ids 1 to 14, and each
 * object carries the nine keys that TestMesaj reads. Names, dates and titles are strings, while id
 * and the two status fields are numbers; a mesajStatus put in quotes would be read as absent, and
 * its message would then appear in the unfiltered list alone. The function returns a view of
 * static text, so a call neither parses nor copies it.
 */
#include "core/inbox/MesajDocument.h"

// The fourteen sample report messages built into the program.
QByteArray MesajDocument::builtIn()
{
    // The samples cover states 1 to 6: ids 1 to 3 have mesajStatus 1, the pairs 4 and 5, 6 and 7,
    // 8 and 9, 10 and 11 have 2 to 5, and ids 12 to 14 have 6. In the first three, qebulEtdi is
    // null and timerStatus is 0; in the others, qebulEtdi is filled and timerStatus is 1 or 2.
    // Titles from id 4 on end in the id less two, so a search for problem1 finds ids 12 to 14. The
    // raw literal lets the JSON quotes stand without escapes.
    static const char text[] = R"json([
  {
    "id": 1,
    "basliq": "Ut problem",
    "gonderen": "Semir Torqalov",
    "kimler": [
      {
        "ad": "Aqli Vemsurov"
      },
      {
        "ad": "Rovan Dalbeyov"
      },
      {
        "ad": "Sabir Qelinov"
      },
      {
        "ad": "Hilal Berdanov"
      },
      {
        "ad": "Sabir Qelinov"
      },
      {
        "ad": "Hilal Berdanov"
      }
    ],
    "qebulEtdi": null,
    "tarix": "2021-05-25 16:45:15",
    "timer": "2021-09-15 19:59:14",
    "timerStatus": 0,
    "mesajStatus": 1
  },
  {
    "id": 2,
    "basliq": "Ut problem",
    "gonderen": "Semir Torqalov",
    "kimler": [
      {
        "ad": "Aqli Vemsurov"
      },
      {
        "ad": "Rovan Dalbeyov"
      },
      {
        "ad": "Sabir Qelinov"
      },
      {
        "ad": "Hilal Berdanov"
      }
    ],
    "qebulEtdi": null,
    "tarix": "2021-05-25 16:45:15",
    "timer": "2021-09-15 19:27:14",
    "timerStatus": 0,
    "mesajStatus": 1
  },
  {
    "id": 3,
    "basliq": "Ut problem",
    "gonderen": "Semir Torqalov",
    "kimler": [
      {
        "ad": "Aqli Vemsurov"
      },
      {
        "ad": "Rovan Dalbeyov"
      },
      {
        "ad": "Sabir Qelinov"
      },
      {
        "ad": "Hilal Berdanov"
      }
    ],
    "qebulEtdi": null,
    "tarix": "2021-05-25 16:45:15",
    "timer": "2021-09-15 21:27:14",
    "timerStatus": 0,
    "mesajStatus": 1
  },
  {
    "id": 4,
    "basliq": "Ut problem2",
    "gonderen": "Semir Torqalov",
    "kimler": [
      {
        "ad": "Aqli Vemsurov"
      },
      {
        "ad": "Rovan Dalbeyov"
      },
      {
        "ad": "Sabir Qelinov"
      },
      {
        "ad": "Hilal Berdanov"
      }
    ],
    "qebulEtdi": "Rovan Dalbeyov",
    "tarix": "2021-05-25 16:45:15",
    "timer": "2021-09-15 17:27:14",
    "timerStatus": 1,
    "mesajStatus": 2
  },
  {
    "id": 5,
    "basliq": "Ut problem3",
    "gonderen": "Semir Torqalov",
    "kimler": [
      {
        "ad": "Aqli Vemsurov"
      },
      {
        "ad": "Rovan Dalbeyov"
      },
      {
        "ad": "Sabir Qelinov"
      },
      {
        "ad": "Hilal Berdanov"
      }
    ],
    "qebulEtdi": "Rovan Dalbeyov",
    "tarix": "2021-05-25 16:45:15",
    "timer": "2021-09-15 17:27:14",
    "timerStatus": 2,
    "mesajStatus": 2
  },
  {
    "id": 6,
    "basliq": "Ut problem4",
    "gonderen": "Semir Torqalov",
    "kimler": [
      {
        "ad": "Aqli Vemsurov"
      },
      {
        "ad": "Rovan Dalbeyov"
      },
      {
        "ad": "Sabir Qelinov"
      },
      {
        "ad": "Hilal Berdanov"
      }
    ],
    "qebulEtdi": "Rovan Dalbeyov",
    "tarix": "2021-05-25 16:45:15",
    "timer": "2021-09-12 17:27:14",
    "timerStatus": 1,
    "mesajStatus": 3
  },
  {
    "id": 7,
    "basliq": "Ut problem5",
    "gonderen": "Semir Torqalov",
    "kimler": [
      {
        "ad": "Aqli Vemsurov"
      },
      {
        "ad": "Rovan Dalbeyov"
      },
      {
        "ad": "Sabir Qelinov"
      },
      {
        "ad": "Hilal Berdanov"
      }
    ],
    "qebulEtdi": "Rovan Dalbeyov",
    "tarix": "2021-05-25 16:45:15",
    "timer": "2021-09-12 17:27:14",
    "timerStatus": 2,
    "mesajStatus": 3
  },
  {
    "id": 8,
    "basliq": "Ut problem6",
    "gonderen": "Semir Torqalov",
    "kimler": [
      {
        "ad": "Aqli Vemsurov"
      },
      {
        "ad": "Rovan Dalbeyov"
      },
      {
        "ad": "Sabir Qelinov"
      },
      {
        "ad": "Hilal Berdanov"
      }
    ],
    "qebulEtdi": "Rovan Dalbeyov",
    "tarix": "2021-05-25 16:45:15",
    "timer": "2021-09-12 17:27:14",
    "timerStatus": 1,
    "mesajStatus": 4
  },
  {
    "id": 9,
    "basliq": "Ut problem7",
    "gonderen": "Semir Torqalov",
    "kimler": [
      {
        "ad": "Aqli Vemsurov"
      },
      {
        "ad": "Rovan Dalbeyov"
      },
      {
        "ad": "Sabir Qelinov"
      },
      {
        "ad": "Hilal Berdanov"
      }
    ],
    "qebulEtdi": "Rovan Dalbeyov",
    "tarix": "2021-05-25 16:45:15",
    "timer": "2021-09-12 17:27:14",
    "timerStatus": 2,
    "mesajStatus": 4
  },
  {
    "id": 10,
    "basliq": "Ut problem8",
    "gonderen": "Semir Torqalov",
    "kimler": [
      {
        "ad": "Aqli Vemsurov"
      },
      {
        "ad": "Rovan Dalbeyov"
      },
      {
        "ad": "Sabir Qelinov"
      },
      {
        "ad": "Hilal Berdanov"
      }
    ],
    "qebulEtdi": "Rovan Dalbeyov",
    "tarix": "2021-05-25 16:45:15",
    "timer": "2021-09-12 17:27:14",
    "timerStatus": 1,
    "mesajStatus": 5
  },
  {
    "id": 11,
    "basliq": "Ut problem9",
    "gonderen": "Semir Torqalov",
    "kimler": [
      {
        "ad": "Aqli Vemsurov"
      },
      {
        "ad": "Rovan Dalbeyov"
      },
      {
        "ad": "Sabir Qelinov"
      },
      {
        "ad": "Hilal Berdanov"
      }
    ],
    "qebulEtdi": "Rovan Dalbeyov",
    "tarix": "2021-05-25 16:45:15",
    "timer": "2021-09-12 17:27:14",
    "timerStatus": 2,
    "mesajStatus": 5
  },
  {
    "id": 12,
    "basliq": "Ut problem10",
    "gonderen": "Semir Torqalov",
    "kimler": [
      {
        "ad": "Aqli Vemsurov"
      },
      {
        "ad": "Rovan Dalbeyov"
      },
      {
        "ad": "Sabir Qelinov"
      },
      {
        "ad": "Hilal Berdanov"
      }
    ],
    "qebulEtdi": "Rovan Dalbeyov",
    "tarix": "2021-05-25 16:45:15",
    "timer": "2021-09-12 17:27:14",
    "timerStatus": 1,
    "mesajStatus": 6
  },
  {
    "id": 13,
    "basliq": "Ut problem11",
    "gonderen": "Semir Torqalov",
    "kimler": [
      {
        "ad": "Aqli Vemsurov"
      },
      {
        "ad": "Rovan Dalbeyov"
      },
      {
        "ad": "Sabir Qelinov"
      },
      {
        "ad": "Hilal Berdanov"
      }
    ],
    "qebulEtdi": "Rovan Dalbeyov",
    "tarix": "2021-05-25 16:45:15",
    "timer": "2021-09-12 17:27:14",
    "timerStatus": 2,
    "mesajStatus": 6
  },
  {
    "id": 14,
    "basliq": "Ut problem12",
    "gonderen": "Semir Torqalov",
    "kimler": [
      {
        "ad": "Aqli Vemsurov"
      },
      {
        "ad": "Rovan Dalbeyov"
      },
      {
        "ad": "Sabir Qelinov"
      },
      {
        "ad": "Hilal Berdanov"
      }
    ],
    "qebulEtdi": "Rovan Dalbeyov",
    "tarix": "2021-05-25 16:45:15",
    "timer": "2021-09-12 17:27:14",
    "timerStatus": 2,
    "mesajStatus": 6
  }
])json";
    // fromRawData wraps the characters without copying them, so they must outlive the result and
    // whatever shares its data; static storage gives them the life of the program, where an
    // automatic array would leave the result pointing at dead memory. A caller that modifies its
    // QByteArray gets a private copy, and the constant text stays as it is. sizeof counts the
    // terminating zero byte, hence the minus one: for the text [] it is 3 and the length passed is
    // 2. With that byte included, the JSON parser would find a stray character after the closing
    // bracket and reject the document.
    return QByteArray::fromRawData(text, sizeof(text) - 1);
}
