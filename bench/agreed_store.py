"""A save store that has been through the first-run flow (terms agreed, advertising settled), for
measurements that start the game straight into play."""
import os
import sqlite3


def seed_agreed_store(data_dir):
    """Writes `data_dir`/save.db afresh, as the game's store holds it after the first run."""
    os.makedirs(data_dir, exist_ok=True)
    path = os.path.join(data_dir, "save.db")
    if os.path.exists(path):
        os.unlink(path)
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL "
               "CHECK (type IN ('int','string')), value NOT NULL)")
    db.executemany("INSERT INTO prefs VALUES (?, 'int', ?)",
                   [("AgreementTermsNo", 1), ("AdvertisingStatus", 2)])
    db.commit()
    db.close()
