"""Ordinary subtitle dialogue for the bench scripts: every line different,
so that nothing is translated twice."""
import itertools

SUBJECTS = ["My brother", "The old teacher", "Your friend", "The doctor", "Her mother", "The young man",
            "Our neighbour", "The driver", "His sister", "The captain", "A tired waiter", "The children"]
VERBS = ["bought", "found", "painted", "sold", "opened", "carried", "cleaned", "forgot", "wanted", "repaired"]
OBJECTS = ["a red car", "the blue door", "an old book", "the small boat", "a new phone", "the heavy box",
           "the kitchen window", "a wooden chair", "the garden gate", "a warm coat", "the broken lamp"]
TIMES = ["yesterday", "last week", "this morning", "on Sunday", "before dinner", "after the storm",
         "in the evening", "at noon"]

POOL = [f"{s} {v} {o} {t}." for t, s, v, o in itertools.product(TIMES, SUBJECTS, VERBS, OBJECTS)]


def write_film(n, srt, lines):
    """Writes an n-entry SRT (every fifth entry in italics, CR LF) and its text
    lines alone, one per line, for the raw engine run."""
    with open(srt, "w", newline="") as f, open(lines, "w") as g:
        for i in range(n):
            a, b = POOL[(2 * i) % len(POOL)], POOL[(2 * i + 1) % len(POOL)]
            if i % 5 == 0:
                a = "<i>" + a + "</i>"
            start = i * 3
            f.write(f"{i+1}\r\n{start//3600:02}:{start//60%60:02}:{start%60:02},000 --> "
                    f"{(start+2)//3600:02}:{(start+2)//60%60:02}:{(start+2)%60:02},500\r\n{a}\r\n{b}\r\n\r\n")
            g.write(f"{a}\n{b}\n")


if __name__ == "__main__":
    import sys
    write_film(int(sys.argv[1]), sys.argv[2], sys.argv[3])
