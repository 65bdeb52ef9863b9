import { navigate, pageAddress } from '../../core/prefs/routes';
import { relativeTime } from '../../core/shared/relativeTime';
import type { Page } from '../../core/workspace/page';
import { useApp } from '../app/context';
import { usePrefs } from '../app/usePrefs';
import { useStore } from '../../core/react/useStore';
import { useNow } from '../common/useNow';
import { CoverStripe } from '../page/CoverStripe';
import { PageIcon } from '../sidebar/PageTree';
import { displayTitle } from '../shell/windowTitle';
import { greeting } from './greeting';

function PageCard({ page, now }: { page: Page; now: number }) {
  return (
    <li>
      <button type="button" className="page-card" onClick={() => navigate(pageAddress(page.id))}>
        <CoverStripe cover={page.cover} position={page.coverPosition} />
        <span className="page-card-body">
          <span className="page-card-icon">
            <PageIcon page={page} size={20} />
          </span>
          <span className="page-card-title">{displayTitle(page.title)}</span>
          <span className="page-card-time">{relativeTime(page.updatedAt, now)}</span>
        </span>
      </button>
    </li>
  );
}

/** Home: a greeting, the recently edited pages and the favourites. */
export function Home() {
  const app = useApp();
  const { name } = usePrefs();
  const now = useNow(30_000);
  const recent = useStore(app.store, (s) => s.recent(8));
  const favorites = useStore(app.store, (s) => s.favorites());
  return (
    <div className="home page-width">
      <h1 className="home-greeting">{greeting(new Date(now).getHours(), name)}</h1>
      <section aria-labelledby="home-recent">
        <h2 id="home-recent" className="home-heading">
          Recently edited
        </h2>
        {recent.length === 0 ? (
          <p className="muted">No pages yet.</p>
        ) : (
          <ul className="card-grid">
            {recent.map((page) => (
              <PageCard key={page.id} page={page} now={now} />
            ))}
          </ul>
        )}
      </section>
      {favorites.length > 0 && (
        <section aria-labelledby="home-favorites">
          <h2 id="home-favorites" className="home-heading">
            Favorites
          </h2>
          <ul className="card-grid">
            {favorites.map((page) => (
              <PageCard key={page.id} page={page} now={now} />
            ))}
          </ul>
        </section>
      )}
    </div>
  );
}
